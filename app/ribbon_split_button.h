// SPDX-License-Identifier: GPL-3.0-or-later
// A ribbon split button: its face carries out its command, its arrow opens
// its menu. The arrow stays usable while the command is disabled, because
// the menu's items have update rules of their own (the wipe modes can be
// chosen with nothing selected).
#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;
class QMenu;

namespace app {

class RibbonSplitButton : public QToolButton {
  Q_OBJECT
 public:
  RibbonSplitButton(QAction* command, QMenu* menu, QWidget* parent = nullptr);

  QAction* Command() const { return m_command; }
  // Whether a click on the face carries out the command.
  bool IsFaceEnabled() const;
  // Where the arrow is, in the button's coordinates.
  QRect ArrowRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SyncWithCommand();

  QPointer<QAction> m_command;
};

}  // namespace app
