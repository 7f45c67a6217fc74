// The folder tree of the navigation bar. Choosing a folder in it shows that
// folder in both file lists.
#pragma once

#include <QByteArray>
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

  // Selects the item of a folder, expanding the way to it. Such a selection
  // does not reach the lists. False when the folder is not in the tree.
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
  QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QByteArray& name,
                                 const QByteArray& path);
  QTreeWidgetItem* RootFor(const QByteArray& path) const;

  QPointer<CShellListCtrlEncryptedFiles> m_pEncryptedList;
  QPointer<CShellListCtrlFiles> m_pFilesList;
  bool m_bNoNotify = false;
  bool m_bCollapsing = false;
};

// The home folder's path as the file system stores it.
QByteArray HomeFolderPath();

}  // namespace panes
