// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>

#include "panes/folder_load.h"
#include "panes/folder_watch.h"
#include "panes/palette_colors.h"
#include "panes/pane_services.h"
#include "panes/shell_execute.h"
#include "panes/shell_tree_ctrl.h"

namespace panes {

namespace {

// Draws the grid lines of the details layout after each cell, and a
// shorter form of a cell's text when the whole does not fit.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant shorter = index.data(kShorterTextsRole);
    if (!shorter.isValid() || option->rect.width() <= 0) return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = option->rect.width() - 2 * margin;
    if (option->fontMetrics.horizontalAdvance(option->text) <= room) return;
    for (const QString& text : shorter.toStringList()) {
      option->text = text;
      if (option->fontMetrics.horizontalAdvance(text) <= room) return;
    }
  }

 public:
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

// Keeps each entry of the icon layouts inside its cell of the grid: every
// entry takes the cell's size, names are cut short and the selection drawn
// within the cell, never into the next.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize grid = m_view->gridSize();
    if (!grid.isValid()) return QStyledItemDelegate::sizeHint(option, index);
    return Cell(grid);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem inCell = option;
    const QSize grid = m_view->gridSize();
    if (grid.isValid()) inCell.rect.setSize(option.rect.size().boundedTo(Cell(grid)));
    QStyledItemDelegate::paint(painter, inCell, index);
  }

 private:
  // A gap between neighbours keeps two selected entries apart.
  static QSize Cell(const QSize& grid) { return grid - QSize(kCellGap, kCellGap); }

  static constexpr int kCellGap = 4;
  QListView* m_view;
};

}  // namespace

ShellListView::ShellListView(QWidget* parent) : QWidget(parent), m_pWatch(new FolderWatch(this)) {
  m_model = new ShellListModel(this);
  connect(m_pWatch, &FolderWatch::FolderRead, this, &ShellListView::OnFolderRead);

  m_details = new DetailsTable(this);
  m_details->setModel(m_model);
  m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_details->setTextElideMode(Qt::ElideRight);
  m_details->setItemDelegate(new GridDelegate(m_details));
  QHeaderView* header = m_details->horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->resizeSection(kColName, 140);
  header->resizeSection(kColSize, 75);
  header->resizeSection(kColType, 140);
  header->resizeSection(kColModified, 140);
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    HeaderClicked(column, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  });

  m_icons = new QListView(this);
  m_icons->setModel(m_model);
  m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_icons->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_icons->setUniformItemSizes(true);
  m_icons->setMovement(QListView::Static);
  m_icons->setResizeMode(QListView::Adjust);
  m_icons->setLayoutMode(QListView::Batched);
  m_icons->setBatchSize(2000);
  m_icons->setTextElideMode(Qt::ElideRight);
  m_icons->setItemDelegate(new CellDelegate(m_icons));
  // Entries can be dragged out to other programs; drops are the window's.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDefaultDropAction(Qt::CopyAction);
  }

  m_selection = new QItemSelectionModel(m_model, this);
  QItemSelectionModel* oldDetails = m_details->selectionModel();
  QItemSelectionModel* oldIcons = m_icons->selectionModel();
  m_details->setSelectionModel(m_selection);
  m_icons->setSelectionModel(m_selection);
  delete oldDetails;
  delete oldIcons;
  connect(m_selection, &QItemSelectionModel::selectionChanged, this,
          &ShellListView::SelectionChanged);
  connect(m_model, &QAbstractItemModel::modelReset, this, &ShellListView::SelectionChanged);

  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
  }

  m_stack = new QStackedLayout(this);
  m_stack->setContentsMargins(0, 0, 0, 0);
  m_stack->addWidget(m_details);
  m_stack->addWidget(m_icons);
  ApplyLayoutToViews();
  setFocusProxy(m_details);
  ApplySelectionColors();
}

ShellListView::~ShellListView() { CancelLoad(); }

void ShellListView::SetAccessibleName(const QString& name) {
  setAccessibleName(name);
  m_details->setAccessibleName(name);
  m_icons->setAccessibleName(name);
}

void ShellListView::SetActiveSelection(bool active) {
  if (active == m_bActiveSelection) return;
  m_bActiveSelection = active;
  ApplySelectionColors();
}

void ShellListView::ApplySelectionColors() {
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
    QPalette own = palette();
    if (!m_bActiveSelection) {
      const QColor highlight = InactiveSelectionColor(own);
      const QColor text = own.color(QPalette::Text);
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::Highlight, highlight);
        own.setColor(group, QPalette::HighlightedText, text);
      }
    }
    view->setPalette(own);
  }
}

void ShellListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ApplySelectionColors();
}

CShellTreeCtrl* ShellListView::ShellTree() const { return m_pShellTree; }
void ShellListView::SetShellTree(CShellTreeCtrl* tree) { m_pShellTree = tree; }

bool ShellListView::IsDesktop() const { return !m_bHasFolder || ParentPath(m_folder).isEmpty(); }

QByteArray ShellListView::GetPathExtension(const QByteArray& name) {
  // From the last dot of the last path element; a blank after the dot means
  // there is no extension.
  int dot = -1;
  for (int i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '/' || c == ' ')
      dot = -1;
    else if (c == '.')
      dot = i;
  }
  return dot < 0 ? QByteArray() : name.mid(dot);
}

void ShellListView::SetShowHidden(bool show) {
  if (show == m_filter.showHidden) return;
  m_filter.showHidden = show;
  m_pWatch->SetFilter(m_filter, GetAdmission());
}

int ShellListView::DisplayFolder(const QByteArray& path) { return DisplayFolderIn({this}, path); }

int ShellListView::DisplayFolderIn(const std::vector<ShellListView*>& lists,
                                   const QByteArray& path) {
  const int bindError = CheckFolder(path);
  if (bindError != 0) {
    for (ShellListView* list : lists) {
      list->CancelLoad();
      list->m_bHasFolder = false;
      list->m_folder.clear();
      list->m_model->SetFolder(QByteArray());
      list->m_nReadError = bindError;
      list->m_pWatch->Watch(QByteArray());
      emit list->FolderDisplayed();
    }
    return bindError;
  }
  std::vector<Admission> admissions;
  std::vector<QPointer<ShellListView>> targets;
  ListFilter filter;
  for (ShellListView* list : lists) {
    list->BeginLoad(path);
    admissions.push_back(list->GetAdmission());
    targets.emplace_back(list);
    filter.showHidden = filter.showHidden || list->m_filter.showHidden;
  }
  // One reading for all the lists; each takes what it admits (and hidden
  // files only if it shows them).
  std::vector<QList<SortKey>> keys;
  for (ShellListView* list : lists) keys.push_back(list->m_model->SortKeys());
  // The lists hold the reading; the deliveries only look at it, so that a
  // reading no list wants any more is dropped (and stopped), not kept alive
  // by its own callback.
  auto load = std::make_shared<std::weak_ptr<FolderLoad>>();
  const std::shared_ptr<FolderLoad> started =
      FolderLoad::Start(path, filter, admissions, keys, lists.front(),
                        [targets, load, keys](FolderLoad::Delivery& delivery) {
                          const std::shared_ptr<FolderLoad> current = load->lock();
                          for (std::size_t i = 0; i < targets.size(); ++i) {
                            ShellListView* list = targets[i];
                            // A list that has moved on to another reading takes no more of this
                            // one.
                            if (!list || (current && list->m_pLoad != current)) continue;
                            list->ReceiveEntries(delivery, i, keys[i]);
                          }
                        });
  *load = started;
  for (ShellListView* list : lists)
    if (list->m_bLoading) list->m_pLoad = started;
  int result = 0;
  for (ShellListView* list : lists) {
    if (!list->m_bLoading) result = result ? result : list->m_nReadError;
    emit list->FolderDisplayed();
    if (list->m_nReadError == 0 && list->m_pShellTree && !list->m_bNoNotify)
      list->m_pShellTree->SelectPath(list->m_folder, true);
  }
  return result;
}

void ShellListView::CancelLoad() {
  if (m_pLoad) m_pLoad->Cancel();
  m_pLoad.reset();
  m_bLoading = false;
}

void ShellListView::BeginLoad(const QByteArray& path) {
  CancelLoad();
  m_folder = path;
  m_bHasFolder = true;
  m_nReadError = 0;
  m_print = 0;
  m_bLoading = true;
  m_model->SetFolder(path);
  m_model->Clear();
  // An unsorted list keeps the folder's order (backwards), sorted ones start by name.
  m_model->SortBy(m_layout & LVS_REPORT ? QList<SortKey>{SortKey{kColName, true}}
                                        : QList<SortKey>{});
  UpdateSortIndicator();
  m_pWatch->SetFilter(m_filter, GetAdmission());
  m_pWatch->Watch(QByteArray());
}

void ShellListView::ReceiveEntries(FolderLoad::Delivery& delivery, std::size_t share,
                                   const QList<SortKey>& keys) {
  if (!m_bLoading) return;
  std::vector<ListEntry>& batch = delivery.batches[share];
  const auto hidden = [](const ListEntry& e) { return e.name.startsWith('.'); };
  if (!m_filter.showHidden && std::any_of(batch.begin(), batch.end(), hidden)) {
    batch.erase(std::remove_if(batch.begin(), batch.end(), hidden), batch.end());
    if (delivery.whole) {
      delivery.prints[share] = 0;
      for (const ListEntry& entry : batch) delivery.prints[share] += EntryPrint(entry);
    }
  }
  if (delivery.whole) {
    // The whole folder at once, already in the order these keys give.
    m_print = delivery.prints[share];
    ReplaceKeepingView(std::move(batch), keys == m_model->SortKeys());
  } else {
    for (const ListEntry& entry : batch) m_print += EntryPrint(entry);
    const bool unsorted = m_model->SortKeys().isEmpty();
    if (unsorted) std::reverse(batch.begin(), batch.end());
    m_model->AddEntries(std::move(batch), unsorted);
    // While the list is small each batch takes its place in the order.
    if (!delivery.done && !unsorted && GetItemCount() <= ShellListModel::kSortInPlaceLimit)
      m_model->SortBy(m_model->SortKeys());
  }
  if (!delivery.done) {
    emit LoadProgress(static_cast<int>(std::min<std::int64_t>(delivery.seen, INT_MAX)));
    return;
  }
  m_bLoading = false;
  m_pLoad.reset();
  m_nReadError = delivery.error;
  if (delivery.error != 0) {
    m_model->Clear();
    m_print = 0;
  }
  // A folder that cannot be read cannot be watched either.
  m_pWatch->Watch(delivery.error == 0 ? m_folder : QByteArray());
  m_pWatch->SetKnownEntries(m_print, GetItemCount());
  if (!delivery.whole) m_model->SortBy(m_model->SortKeys());
  emit EntriesChanged();
  emit LoadProgress(-1);
}

void ShellListView::OnFolderRead(const QByteArray& folder, const std::vector<ListEntry>& entries,
                                 quint64 print, int error) {
  if (!m_bHasFolder || folder != m_folder || m_bLoading) return;
  // Not under the user's hand: a drag that selects entries goes on undisturbed.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    m_pWatch->Poke();
    return;
  }
  if (error != 0) {
    if (error == m_nReadError && GetItemCount() == 0) return;
    m_nReadError = error;
    m_model->Clear();
    m_print = 0;
    emit EntriesChanged();
    return;
  }
  if (m_nReadError == 0 && print == m_print && static_cast<int>(entries.size()) == GetItemCount())
    return;
  m_nReadError = 0;
  m_print = print;
  m_pWatch->SetKnownEntries(print, static_cast<int>(entries.size()));
  std::vector<ListEntry> admitted = entries;
  std::reverse(admitted.begin(), admitted.end());
  ReplaceKeepingView(std::move(admitted), false);
  emit EntriesChanged();
}

void ShellListView::ReplaceKeepingView(std::vector<ListEntry> entries, bool inOrder) {
  // What was selected is found again by name, or, when another program
  // renamed it meanwhile, by the file itself.
  QSet<QByteArray> selected;
  QSet<quint64> selectedFiles;
  for (int row : GetSelectedRows()) {
    selected.insert(m_model->Entry(row).name);
    if (m_model->Entry(row).inode) selectedFiles.insert(m_model->Entry(row).inode);
  }
  const int focused = GetFocusedRow();
  const QByteArray focusedName = focused >= 0 ? m_model->Entry(focused).name : QByteArray();
  const quint64 focusedFile = focused >= 0 ? m_model->Entry(focused).inode : 0;
  QAbstractItemView* view = CurrentItemView();
  const int vertical = view->verticalScrollBar()->value();
  const int horizontal = view->horizontalScrollBar()->value();

  setUpdatesEnabled(false);
  const QList<SortKey> keys = m_model->SortKeys();
  m_model->SetEntries(std::move(entries));
  // A large list is sorted on another thread; the selection set now moves
  // with its rows.
  if (!inOrder) m_model->SortBy(keys);
  if (!selected.isEmpty() || !focusedName.isEmpty()) {
    // The selection goes back in runs of rows, as few ranges as can be.
    const auto wanted = [&](const ListEntry& e) {
      return selected.contains(e.name) ||
             (e.inode && selectedFiles.contains(e.inode) && !selected.isEmpty());
    };
    // A name still there wins over a file renamed to another name.
    QSet<quint64> stillNamed;
    for (int row = 0; row < GetItemCount(); ++row)
      if (selected.contains(m_model->Entry(row).name)) stillNamed.insert(m_model->Entry(row).inode);
    QItemSelection selection;
    int newFocus = -1;
    int namedFocus = -1;
    int runStart = -1;
    for (int row = 0; row <= GetItemCount(); ++row) {
      bool chosen = false;
      if (row < GetItemCount()) {
        const ListEntry& e = m_model->Entry(row);
        chosen = wanted(e) && (selected.contains(e.name) || !stillNamed.contains(e.inode));
        if (!focusedName.isEmpty() && e.name == focusedName) namedFocus = row;
        if (focusedFile && e.inode == focusedFile && newFocus < 0) newFocus = row;
      }
      if (chosen && runStart < 0) runStart = row;
      if (!chosen && runStart >= 0) {
        selection.select(m_model->index(runStart, 0), m_model->index(row - 1, kColumnCount - 1));
        runStart = -1;
      }
    }
    if (namedFocus >= 0) newFocus = namedFocus;
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (newFocus >= 0) SetFocusedRow(newFocus);
  }
  view->doItemsLayout();
  view->verticalScrollBar()->setValue(vertical);
  view->horizontalScrollBar()->setValue(horizontal);
  setUpdatesEnabled(true);
}

int ShellListView::Refresh() {
  if (!m_bHasFolder) {
    CancelLoad();
    m_model->Clear();
    emit FolderDisplayed();
    return kNoFolder;
  }
  const bool noNotify = m_bNoNotify;
  m_bNoNotify = true;  // lists the same folder: nothing to tell the tree
  const int result = DisplayFolder(m_folder);
  m_bNoNotify = noNotify;
  return result;
}

int ShellListView::DisplayParentFolder() {
  if (IsDesktop()) return kNoFolder;
  return DisplayFolder(ParentPath(m_folder));
}

int ShellListView::GetItemCount() const { return m_model->rowCount(); }

int ShellListView::GetSelectedCount() const {
  // The ranges of a selection never overlap; count the rows that carry
  // column 0.
  int count = 0;
  for (const QItemSelectionRange& range : m_selection->selection())
    if (range.left() == 0) count += range.height();
  return count;
}

bool ShellListView::IsSelected(int row) const {
  return m_selection->isSelected(m_model->index(row, 0));
}

QByteArray ShellListView::GetItemPath(int row) const {
  if (!m_bHasFolder || row < 0 || row >= GetItemCount()) return {};
  return JoinPath(m_folder, m_model->Entry(row).name);
}

QString ShellListView::GetItemText(int row, int column) const {
  return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

int ShellListView::GetNextSelected(int row) const {
  int best = -1;
  for (const QItemSelectionRange& range : m_selection->selection()) {
    if (range.left() != 0) continue;
    const int candidate = std::max(range.top(), row + 1);
    if (candidate <= range.bottom() && (best < 0 || candidate < best)) best = candidate;
  }
  return best;
}

std::vector<int> ShellListView::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : m_selection->selection()) {
    if (range.left() != 0) continue;
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<QByteArray> ShellListView::GetSelectedPaths() const {
  std::vector<QByteArray> paths;
  for (int row : GetSelectedRows()) paths.push_back(GetItemPath(row));
  return paths;
}

void ShellListView::SetRangeSelected(int first, int last, bool selected) {
  if (first > last) return;
  const QItemSelection range(m_model->index(first, 0), m_model->index(last, kColumnCount - 1));
  m_selection->select(range,
                      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                          QItemSelectionModel::Rows);
}

void ShellListView::SetSelected(int row, bool selected) {
  if (row < 0 || row >= GetItemCount()) return;
  SetRangeSelected(row, row, selected);
}

int ShellListView::SelectPaths(const std::vector<QByteArray>& paths) {
  SelectNone();
  if (!m_bHasFolder) return 0;
  QSet<QByteArray> names;
  for (const QByteArray& path : paths)
    if (ParentPath(path) == m_folder) names.insert(NameOfPath(path));
  QItemSelection selection;
  int first = -1;
  int count = 0;
  for (int row = 0; row < GetItemCount(); ++row) {
    if (!names.contains(m_model->Entry(row).name)) continue;
    selection.select(m_model->index(row, 0), m_model->index(row, kColumnCount - 1));
    if (first < 0) first = row;
    ++count;
  }
  if (count == 0) return 0;
  m_selection->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  SetFocusedRow(first);
  EnsureVisible(first);
  return count;
}

void ShellListView::SelectAll() { SetRangeSelected(0, GetItemCount() - 1, true); }

void ShellListView::SelectNone() {
  if (!m_selection->hasSelection()) return;
  SetRangeSelected(0, GetItemCount() - 1, false);
}

void ShellListView::InvertSelection() {
  const int s = GetSelectedCount();
  const int n = GetItemCount();
  if (s == n) {
    SelectNone();
    return;
  }
  if (s == 0) {
    SelectAll();
    return;
  }
  // Every entry flips; the new selection is built in one go so that large
  // lists stay quick.
  QItemSelection inverted;
  int runStart = -1;
  for (int i = 0; i <= n; ++i) {
    const bool wanted = i < n && !IsSelected(i);
    if (wanted && runStart < 0) runStart = i;
    if (!wanted && runStart >= 0) {
      inverted.select(m_model->index(runStart, 0), m_model->index(i - 1, kColumnCount - 1));
      runStart = -1;
    }
  }
  m_selection->select(inverted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ShellListView::GetFocusedRow() const {
  const QModelIndex current = m_selection->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ShellListView::SetFocusedRow(int row) {
  m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ShellListView::EnsureVisible(int row) {
  CurrentItemView()->scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

int ShellListView::FindItemPrefix(const QString& text) const {
  for (int row = 0; row < GetItemCount(); ++row)
    if (m_model->Entry(row).display.startsWith(text, Qt::CaseInsensitive)) return row;
  return -1;
}

QAbstractItemView* ShellListView::CurrentItemView() const {
  return m_layout == LVS_REPORT ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

void ShellListView::SetLayout(Layout layout) {
  if (layout == m_layout) return;
  const bool hadFocus = CurrentItemView()->hasFocus();
  m_layout = layout;
  ApplyLayoutToViews();
  if (hadFocus) CurrentItemView()->setFocus();
}

void ShellListView::ApplyLayoutToViews() {
  const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
  const int large = style()->pixelMetric(QStyle::PM_LargeIconSize);
  switch (m_layout) {
    case LVS_REPORT:
      m_details->setIconSize(QSize(small, small));
      break;
    case LVS_ICON:
      m_icons->setViewMode(QListView::IconMode);
      m_icons->setFlow(QListView::LeftToRight);
      m_icons->setWrapping(true);
      m_icons->setWordWrap(true);
      m_icons->setIconSize(QSize(large, large));
      m_icons->setGridSize(QSize(large * 3, large * 2 + fontMetrics().height() * 2));
      m_icons->setMovement(QListView::Static);
      break;
    case LVS_SMALLICON:
    case LVS_LIST:
      m_icons->setViewMode(QListView::ListMode);
      m_icons->setFlow(m_layout == LVS_SMALLICON ? QListView::LeftToRight : QListView::TopToBottom);
      m_icons->setWrapping(true);
      m_icons->setWordWrap(false);
      m_icons->setIconSize(QSize(small, small));
      m_icons->setGridSize(QSize(fontMetrics().averageCharWidth() * 28,
                                 std::max(small, fontMetrics().height()) + 6));
      break;
  }
  // The icon view follows the entries only while it shows: a hidden view
  // laying out a million entries after every batch would keep the window
  // busy for nothing. (The details view keeps its model, and with it the
  // widths of its columns.)
  const bool iconsShown = m_layout != LVS_REPORT;
  if (iconsShown && m_icons->model() != m_model) {
    QItemSelectionModel* own = m_icons->selectionModel();
    m_icons->setModel(m_model);
    QItemSelectionModel* made = m_icons->selectionModel();
    m_icons->setSelectionModel(m_selection);
    if (made != m_selection) delete made;
    if (own != m_selection && own != made) delete own;
  } else if (!iconsShown && m_icons->model() == m_model) {
    m_icons->setModel(nullptr);
  }
  // Changing the icon view's mode resets its drag and drop.
  m_icons->setDragDropMode(QAbstractItemView::DragOnly);
  QAbstractItemView* view = CurrentItemView();
  m_stack->setCurrentWidget(view);
  setFocusProxy(view);
}

void ShellListView::EnableMarkSortedColumn(bool mark, bool redraw) {
  m_model->SetMarkSortedColumn(mark);
  if (redraw) CurrentItemView()->viewport()->update();
}

void ShellListView::HeaderClicked(int column, bool addKey) {
  QList<SortKey> keys = m_model->SortKeys();
  if (addKey && m_bMultipleSort && !keys.isEmpty()) {
    auto it = std::find_if(keys.begin(), keys.end(),
                           [column](const SortKey& k) { return k.column == column; });
    if (it != keys.end())
      it->ascending = !it->ascending;
    else
      keys.push_back(SortKey{column, true});
  } else if (!keys.isEmpty() && keys.front().column == column) {
    keys = {SortKey{column, !keys.front().ascending}};
  } else {
    keys = {SortKey{column, true}};
  }
  m_model->SortBy(keys);
  UpdateSortIndicator();
}

void ShellListView::UpdateSortIndicator() {
  const QList<SortKey>& keys = m_model->SortKeys();
  QHeaderView* header = m_details->horizontalHeader();
  if (keys.isEmpty()) {
    header->setSortIndicator(-1, Qt::AscendingOrder);
  } else {
    header->setSortIndicator(keys.front().column,
                             keys.front().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
}

void ShellListView::SetColumnWidth(int column, int width) {
  m_details->horizontalHeader()->resizeSection(column, width);
}
int ShellListView::GetColumnWidth(int column) const {
  return m_details->horizontalHeader()->sectionSize(column);
}
int ShellListView::GetHeaderItemCount() const { return m_details->horizontalHeader()->count(); }

OperationLauncher* ShellListView::Launcher() const {
  return m_pServices ? m_pServices->launcher : nullptr;
}

void ShellListView::EncryptSelection() {
  if (OperationLauncher* launcher = Launcher()) launcher->EncryptSelection(*this);
}
void ShellListView::DecryptSelection() {
  if (OperationLauncher* launcher = Launcher()) launcher->DecryptSelection(*this);
}
void ShellListView::HashSelection() {
  if (OperationLauncher* launcher = Launcher()) launcher->HashSelection(*this);
}
void ShellListView::WipeSelection(WipeOrigin origin) {
  if (OperationLauncher* launcher = Launcher()) launcher->WipeSelection(*this, origin);
}

void ShellListView::OpenFocusedEntry() {
  const int row = GetFocusedRow();
  if (row < 0) return;
  ShellExecuteVerb(m_pServices, this, "open", GetItemPath(row));
}

bool ShellListView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      emit Activated();
      break;
    case QEvent::MouseButtonPress:
      // Also when the list had the keyboard focus already: a click makes it
      // the list that commands act on.
      emit Activated();
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        OpenFocusedEntry();
        return true;
      }
      break;
    }
    case QEvent::ContextMenu: {
      auto* menu = static_cast<QContextMenuEvent*>(event);
      QPoint global = menu->globalPos();
      if (menu->reason() == QContextMenuEvent::Keyboard) {
        QAbstractItemView* view = CurrentItemView();
        const QModelIndex current = m_selection->currentIndex();
        QRect rect = current.isValid() ? view->visualRect(current) : QRect();
        if (!rect.isValid() || !view->viewport()->rect().intersects(rect)) rect = QRect(0, 0, 1, 1);
        global = view->viewport()->mapToGlobal(rect.center());
      }
      emit ContextMenuRequested(global);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace panes
