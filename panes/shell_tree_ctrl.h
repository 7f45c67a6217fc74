// SPDX-License-Identifier: GPL-3.0-or-later
// The folder tree of the navigation bar. Choosing a folder in it shows that
// folder in both file lists.
#pragma once

#include <QByteArray>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

namespace panes {

class CShellListCtrlFiles;
class CShellListCtrlEncryptedFiles;
class ShellListView;

class CShellTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CShellTreeCtrl(QWidget* parent = nullptr);
  ~CShellTreeCtrl() override;

  // The roots: the home folder and "Computer", the root of the file system.
  // Builds them again from scratch.
  void Refresh();

  // Selects the item of a folder, expanding the way to it; a folder made
  // since its parent was read is added on the way. Such a selection does not
  // reach the lists. False when the path names no folder.
  bool SelectPath(const QByteArray& path, bool expand = true);

  // The folder of the selected item; empty when nothing is selected.
  QByteArray SelectedPath() const;
  int GetSelectedCount() const;

  static QByteArray PathOf(const QTreeWidgetItem* item);
  QTreeWidgetItem* HomeRoot() const { return topLevelItem(0); }
  QTreeWidgetItem* ComputerRoot() const { return topLevelItem(1); }

  void SetRelatedFilesList(CShellListCtrlFiles* list);
  void SetRelatedEncryptedList(CShellListCtrlEncryptedFiles* list);
  CShellListCtrlFiles* GetRelatedFilesList() const;
  CShellListCtrlEncryptedFiles* GetRelatedEncryptedList() const;

  bool NoNotify() const { return m_bNoNotify; }

  // Fills an item with its subfolders, if not done yet.
  void EnumObjects(QTreeWidgetItem* item);

 signals:
  void SelectionChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void LinkList(ShellListView* list);
  void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnItemExpanded(QTreeWidgetItem* item);
  void OnItemCollapsed(QTreeWidgetItem* item);
  // One branch open at a time: closes the branch that held the selection
  // before, unless it leads to the new one.
  void TidyBranches();
  QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QByteArray& name,
                                 const QByteArray& path);
  // The child of item for a folder that exists but was made after item was
  // read, inserted in its place in the order.
  QTreeWidgetItem* InsertLateChild(QTreeWidgetItem* item, const QByteArray& name);
  QTreeWidgetItem* RootFor(const QByteArray& path) const;

  QPointer<CShellListCtrlEncryptedFiles> m_pEncryptedList;
  QPointer<CShellListCtrlFiles> m_pFilesList;
  bool m_bNoNotify = false;
  bool m_bCollapsing = false;
  QPersistentModelIndex m_tidyFrom;  // the item selected before, while a tidy waits
};

// The home folder's path as the file system stores it.
QByteArray HomeFolderPath();

}  // namespace panes
