// SPDX-License-Identifier: GPL-3.0-or-later
// The two views of the main window's rows. Each hosts one file list, keeps it
// covering the view, lays out its columns, shows the file context menu and
// handles the commands that act on the list's selection.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>
#include <vector>

#include "panes/command_target.h"
#include "panes/shell_list_ctrls.h"

class QLabel;
class QMenu;

namespace panes {

class CShellTreeCtrl;

class FileView : public QWidget, public CommandTarget {
  Q_OBJECT
 public:
  ShellListView* List() const { return m_pList; }

  // Links the list to the tree, which makes it show the tree's folder.
  virtual void OnInitialUpdate(CShellTreeCtrl* tree, const QByteArray& commandLine) = 0;

  bool OnCmdMsg(int id, CmdUI* pUI) override;

  // The column widths of the details layout for a view cx pixels wide.
  static std::vector<int> ComputeColumnWidths(int cx, int scrollBarWidth, int columns);
  int ScrollBarWidth() const;

  // The visible name of the list above it ("Files", "Encrypted files"),
  // which is also the list's name for assistive technology.
  QLabel* Label() const { return m_pLabel; }

  // The file context menu with its items enabled by this view's rules.
  std::unique_ptr<QMenu> CreateContextMenu();
  void ShowContextMenu(const QPoint& globalPos);

 signals:
  void Activated();
  void CommandUIChanged();

 protected:
  FileView(ShellListView* list, const QString& label, QWidget* parent);
  virtual bool HandlesCommand(int id) const = 0;
  void resizeEvent(QResizeEvent* event) override;
  void LayoutColumns(int cx);

  ShellListView* m_pList;
  QLabel* m_pLabel;
};

class CFilesView : public FileView {
  Q_OBJECT
 public:
  explicit CFilesView(QWidget* parent = nullptr);
  CShellListCtrlFiles* Files() const { return m_pFiles; }
  void OnInitialUpdate(CShellTreeCtrl* tree, const QByteArray& commandLine) override;

 protected:
  bool HandlesCommand(int id) const override;

 private:
  CShellListCtrlFiles* m_pFiles;
};

class CEncryptedFilesView : public FileView {
  Q_OBJECT
 public:
  explicit CEncryptedFilesView(QWidget* parent = nullptr);
  CShellListCtrlEncryptedFiles* EncryptedFiles() const { return m_pEncrypted; }
  void OnInitialUpdate(CShellTreeCtrl* tree, const QByteArray& commandLine) override;

  // Selects, focuses and shows the entry named by a command line's path,
  // and gives the list the keyboard focus. False when it is not listed.
  bool SelectCommandLineFile(const QByteArray& commandLine);

 protected:
  bool HandlesCommand(int id) const override;

 private:
  CShellListCtrlEncryptedFiles* m_pEncrypted;
};

// The command-line text as a path: enclosing double quotes removed.
QByteArray UnquotePath(const QByteArray& text);

}  // namespace panes
