// SPDX-License-Identifier: GPL-3.0-or-later
// The bars around the client area: the caption bar under the ribbon, the
// navigation bar at the left and the status bar at the bottom.
#pragma once

#include <QDateTime>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>

class QStackedWidget;
class QToolButton;

namespace app {

// A strip with one bold text, "Files", and after it the folder the lists
// show (its path shortened in the middle when the strip is too narrow).
class CaptionBar : public QFrame {
  Q_OBJECT
 public:
  explicit CaptionBar(QWidget* parent = nullptr);
  QString Text() const { return m_label->text(); }
  void SetFolder(const QString& path);
  QString Folder() const { return m_folder; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowFolder();

  QLabel* m_label;
  QLabel* m_path;
  QString m_folder;
};

// The navigation bar: a page area with page buttons below it, in the
// manner of a mail program's shortcut bar. It has one page, "Folders".
class COutlookBar : public QDockWidget {
  Q_OBJECT
 public:
  explicit COutlookBar(QWidget* parent = nullptr);
  void AddPage(QWidget* page, const QString& caption, const QIcon& icon);
  int PageCount() const;
  QString PageCaption(int page) const;
  void SetAnimation(bool animate) { m_bAnimation = animate; }
  bool Animation() const { return m_bAnimation; }
  // The name under which lists of panes show this bar.
  QString PaneName() const;

 private:
  void ShowPage(int page);

  QStackedWidget* m_pages;
  QWidget* m_buttons;
  bool m_bAnimation = true;
};

// The status bar: an information pane ("Ready") and a clock pane. An
// information text, while set, replaces both across the whole bar. Every
// text the bar shows goes through it, so two never lie over each other: the
// information text wins, then a command's prompt while the pointer rests on
// the command, then the pane's own text.
class CStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CStatusBar(QWidget* parent = nullptr);
  void SetInformation(const QString& text);
  QString Information() const { return m_strInformation; }
  bool HasInformation() const { return !m_strInformation.isEmpty(); }
  // The information pane's text when no prompt shows; empty: "Ready".
  void SetPaneText(const QString& text);
  // What the information pane shows now.
  QString PaneText() const { return m_ready->text(); }
  // A command's prompt; empty when the pointer has left the command.
  void SetPrompt(const QString& text);
  QString ClockText() const { return m_clock->text(); }
  void SetClockText(const QString& text);

 private:
  void Show();

  QLabel* m_ready;
  QLabel* m_clock;
  QLabel* m_info;
  QString m_strInformation, m_strPrompt, m_strPane;
};

// The clock pane's text for a moment: the locale's short date and its time
// with seconds; "Invalid DateTime" when there is none.
QString FormatClock(const QDateTime& when);

}  // namespace app
