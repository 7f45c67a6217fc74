// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_tree_ctrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "panes/folder_reader.h"
#include "panes/shell_list_ctrls.h"
#include "panes/shell_list_model.h"
#include "panes/shell_list_view.h"
#include "resources/strings.h"

namespace panes {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

// Restores a flag when it goes out of scope.
class FlagGuard {
 public:
  FlagGuard(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
  ~FlagGuard() { m_flag = m_old; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

bool IsAncestorOrSelf(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* item) {
  for (; item; item = item->parent())
    if (item == ancestor) return true;
  return false;
}

}  // namespace

QByteArray HomeFolderPath() {
  QByteArray home = qgetenv("HOME");
  if (home.isEmpty()) home = QFile::encodeName(QDir::homePath());
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  return home;
}

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  // The hidden header still names the column to assistive technology.
  setHeaderLabel(res::LoadString(res::IDS_FOLDERS));
  setAccessibleName(res::LoadString(res::IDS_FOLDERS));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(true);
  setAnimated(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(this, &QTreeWidget::currentItemChanged, this, &CShellTreeCtrl::OnCurrentItemChanged);
  connect(this, &QTreeWidget::itemExpanded, this, &CShellTreeCtrl::OnItemExpanded);
  connect(this, &QTreeWidget::itemCollapsed, this, &CShellTreeCtrl::OnItemCollapsed);
  Refresh();
}

CShellTreeCtrl::~CShellTreeCtrl() {
  if (m_pFilesList) m_pFilesList->SetShellTree(nullptr);
  if (m_pEncryptedList) m_pEncryptedList->SetShellTree(nullptr);
}

QByteArray CShellTreeCtrl::PathOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kPathRole).toByteArray() : QByteArray();
}

QTreeWidgetItem* CShellTreeCtrl::AddFolderItem(QTreeWidgetItem* parent, const QByteArray& name,
                                               const QByteArray& path) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromUtf8(name));
  item->setData(0, kPathRole, path);
  item->setData(0, kFilledRole, false);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (parent)
    parent->addChild(item);
  else
    addTopLevelItem(item);
  return item;
}

void CShellTreeCtrl::Refresh() {
  FlagGuard quiet(m_bNoNotify, true);
  clear();
  QTreeWidgetItem* home = AddFolderItem(nullptr, QByteArray(), HomeFolderPath());
  home->setText(0, tr("Home"));
  home->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
  QTreeWidgetItem* computer = AddFolderItem(nullptr, QByteArray(), QByteArray("/"));
  computer->setText(0, tr("Computer"));
  computer->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
}

void CShellTreeCtrl::EnumObjects(QTreeWidgetItem* item) {
  if (!item || item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const QByteArray path = PathOf(item);
  std::vector<QByteArray> names;
  ReadSubfolders(path, &names);  // a folder that cannot be read shows no children
  std::vector<std::pair<QString, QByteArray>> sorted;
  sorted.reserve(names.size());
  for (QByteArray& n : names) sorted.emplace_back(QString::fromUtf8(n), std::move(n));
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return CompareNames(a.first, b.first) < 0; });
  for (const auto& [display, name] : sorted) AddFolderItem(item, name, JoinPath(path, name));
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

QTreeWidgetItem* CShellTreeCtrl::InsertLateChild(QTreeWidgetItem* item, const QByteArray& name) {
  const QByteArray path = JoinPath(PathOf(item), name);
  if (CheckFolder(path) != 0) return nullptr;
  QTreeWidgetItem* child = AddFolderItem(item, name, path);
  item->takeChild(item->indexOfChild(child));
  int at = 0;
  while (at < item->childCount() && CompareNames(item->child(at)->text(0), child->text(0)) < 0)
    ++at;
  item->insertChild(at, child);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return child;
}

void CShellTreeCtrl::OnItemExpanded(QTreeWidgetItem* item) { EnumObjects(item); }

void CShellTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item) {
  // Collapsing an item that holds the selection selects the item itself;
  // then its children are thrown away and read again on the next expansion.
  if (QTreeWidgetItem* current = currentItem();
      current && current != item && IsAncestorOrSelf(item, current))
    setCurrentItem(item);
  FlagGuard collapsing(m_bCollapsing, true);
  const QList<QTreeWidgetItem*> children = item->takeChildren();
  qDeleteAll(children);
  item->setData(0, kFilledRole, false);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void CShellTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (current && !current->isSelected()) current->setSelected(true);
  for (QTreeWidgetItem* item : {previous, current})
    if (item && item->parent() != nullptr)
      item->setIcon(
          0, style()->standardIcon(item == current ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
  emit SelectionChanged();
  if (!m_bNoNotify && current && m_pFilesList && m_pEncryptedList) {
    const QByteArray path = PathOf(current);
    const std::vector<ShellListView*> lists = {m_pFilesList, m_pEncryptedList};
    std::vector<bool> old;
    for (ShellListView* list : lists) {
      old.push_back(list->NoNotify());
      list->SetNoNotify(true);
    }
    // One reading of the folder fills both lists.
    ShellListView::DisplayFolderIn(lists, path);
    for (std::size_t i = 0; i < lists.size(); ++i) lists[i]->SetNoNotify(old[i]);
  }
  if (m_bCollapsing || !current) return;
  if (!current->isExpanded()) expandItem(current);
  // The old branch closes once the click or key that changed the selection
  // has been handled: rows that move while the view still works on them
  // would have it select another folder than the one the lists show.
  if (previous && previous != current && !m_tidyFrom.isValid()) {
    m_tidyFrom = indexFromItem(previous);
    QTimer::singleShot(0, this, &CShellTreeCtrl::TidyBranches);
  }
}

void CShellTreeCtrl::TidyBranches() {
  QTreeWidgetItem* previous = m_tidyFrom.isValid() ? itemFromIndex(m_tidyFrom) : nullptr;
  m_tidyFrom = QPersistentModelIndex();
  QTreeWidgetItem* current = currentItem();
  if (!previous || !current || previous == current) return;
  QTreeWidgetItem* top = nullptr;
  for (QTreeWidgetItem* item = previous; item && !IsAncestorOrSelf(item, current);
       item = item->parent())
    top = item;
  if (!top || !top->isExpanded()) return;
  // The selected folder stays where the user sees it.
  const int before = visualItemRect(current).top();
  collapseItem(top);
  const int after = visualItemRect(current).top();
  verticalScrollBar()->setValue(verticalScrollBar()->value() + after - before);
}

QTreeWidgetItem* CShellTreeCtrl::RootFor(const QByteArray& path) const {
  const QByteArray home = PathOf(HomeRoot());
  if (path == home ||
      (path.startsWith(home) && path.size() > home.size() && path[home.size()] == '/'))
    return HomeRoot();
  return ComputerRoot();
}

bool CShellTreeCtrl::SelectPath(const QByteArray& rawPath, bool expand) {
  if (!rawPath.startsWith('/')) return false;
  QByteArray path = rawPath;
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  if (CheckFolder(path) != 0) return false;
  FlagGuard quiet(m_bNoNotify, true);
  QTreeWidgetItem* item = RootFor(path);
  const QByteArray rootPath = PathOf(item);
  const QByteArray rest = path.mid(rootPath == "/" ? 1 : rootPath.size() + 1);
  for (const QByteArray& part : rest.split('/')) {
    if (part.isEmpty()) continue;
    EnumObjects(item);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (PathOf(item->child(i)) == JoinPath(PathOf(item), part)) next = item->child(i);
    if (!next) next = InsertLateChild(item, part);
    if (!next) return false;
    expandItem(item);
    item = next;
  }
  setCurrentItem(item);
  if (expand) expandItem(item);
  scrollToItem(item);
  return true;
}

QByteArray CShellTreeCtrl::SelectedPath() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? QByteArray() : PathOf(selected.front());
}

int CShellTreeCtrl::GetSelectedCount() const { return static_cast<int>(selectedItems().size()); }

CShellListCtrlFiles* CShellTreeCtrl::GetRelatedFilesList() const { return m_pFilesList; }
CShellListCtrlEncryptedFiles* CShellTreeCtrl::GetRelatedEncryptedList() const {
  return m_pEncryptedList;
}

void CShellTreeCtrl::SetRelatedFilesList(CShellListCtrlFiles* list) {
  m_pFilesList = list;
  LinkList(list);
}

void CShellTreeCtrl::SetRelatedEncryptedList(CShellListCtrlEncryptedFiles* list) {
  m_pEncryptedList = list;
  LinkList(list);
}

void CShellTreeCtrl::LinkList(ShellListView* list) {
  if (!list) return;
  list->SetShellTree(this);
  // The list shows the tree's folder without selecting it back in the tree;
  // once both lists are linked, one reading fills both.
  if (const QByteArray path = SelectedPath(); !path.isEmpty()) {
    std::vector<ShellListView*> lists = {list};
    if (m_pFilesList && m_pEncryptedList) lists = {m_pFilesList, m_pEncryptedList};
    for (ShellListView* each : lists) each->SetNoNotify(true);
    ShellListView::DisplayFolderIn(lists, path);
    for (ShellListView* each : lists) each->SetNoNotify(false);
  }
}

void CShellTreeCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The right button selects the folder under it, or nothing.
    setFocus(Qt::MouseFocusReason);
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
      setCurrentItem(item);
    } else {
      clearSelection();
      setCurrentItem(nullptr);
    }
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void CShellTreeCtrl::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace panes
