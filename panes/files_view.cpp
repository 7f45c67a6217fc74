// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/files_view.h"

#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "panes/pane_services.h"
#include "panes/shell_execute.h"
#include "panes/shell_tree_ctrl.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"

namespace panes {

using namespace cmd;

QByteArray UnquotePath(const QByteArray& text) {
  QByteArray path = text;
  const qsizetype nul = path.indexOf('\0');
  if (nul >= 0) path.truncate(nul);
  if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"'))
    path = path.mid(1, path.size() - 2);
  return path;
}

FileView::FileView(ShellListView* list, const QString& label, QWidget* parent)
    : QWidget(parent), m_pList(list), m_pLabel(new QLabel(label, this)) {
  m_pList->setParent(this);
  setFocusProxy(m_pList);
  m_pLabel->setObjectName(QStringLiteral("ListLabel"));
  m_pLabel->setContentsMargins(4, 2, 4, 2);
  QFont bold = m_pLabel->font();
  bold.setBold(true);
  m_pLabel->setFont(bold);
  m_pLabel->setBuddy(m_pList->DetailsView());
  m_pList->SetAccessibleName(label);
  m_pList->EnableMarkSortedColumn(true, true);
  m_pList->EnableMultipleSort(true);
  connect(m_pList, &ShellListView::Activated, this, &FileView::Activated);
  connect(m_pList, &ShellListView::SelectionChanged, this, &FileView::CommandUIChanged);
  connect(m_pList, &ShellListView::FolderDisplayed, this, &FileView::CommandUIChanged);
  connect(m_pList, &ShellListView::EntriesChanged, this, &FileView::CommandUIChanged);
  connect(m_pList, &ShellListView::ContextMenuRequested, this, &FileView::ShowContextMenu);
}

std::vector<int> FileView::ComputeColumnWidths(int cx, int scrollBarWidth, int columns) {
  std::vector<int> widths;
  if (columns <= 0) return widths;
  const int half = (cx - scrollBarWidth) / 2;
  for (int i = 0; i < columns; ++i)
    widths.push_back(i == 0 ? half : (columns > 1 ? half / (columns - 1) : half));
  return widths;
}

int FileView::ScrollBarWidth() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                              m_pList->DetailsView()->verticalScrollBar());
}

void FileView::LayoutColumns(int cx) {
  if (m_pList->GetLayout() != LVS_REPORT) return;
  const int n = m_pList->GetHeaderItemCount();
  // The width inside the list's frame: the columns then fit beside a
  // vertical scroll bar and no horizontal one is ever needed.
  const int inside = cx - 2 * m_pList->DetailsView()->frameWidth();
  const std::vector<int> widths = ComputeColumnWidths(inside, ScrollBarWidth(), n);
  for (int i = 0; i < n; ++i) m_pList->SetColumnWidth(i, widths[static_cast<std::size_t>(i)]);
}

void FileView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = m_pLabel->sizeHint().height();
  m_pLabel->setGeometry(0, 0, event->size().width(), top);
  m_pList->setGeometry(0, top, event->size().width(), std::max(0, event->size().height() - top));
  LayoutColumns(event->size().width());
}

bool FileView::OnCmdMsg(int id, CmdUI* pUI) {
  if (!HandlesCommand(id)) return false;
  const int selected = m_pList->GetSelectedCount();
  const int count = m_pList->GetItemCount();
  if (pUI) {
    switch (id) {
      case ID_FILE_ENCRYPT:
      case ID_FILE_DECRYPT:
      case ID_FILE_WIPE:
        pUI->enabled = selected != 0 && !OperationRunning(m_pList->Services());
        break;
      case ID_FILE_HASH:
        pUI->enabled = selected == 1 && !OperationRunning(m_pList->Services());
        break;
      case ID_SELECT_NONE:
        pUI->enabled = selected != 0;
        break;
      case ID_OPEN_EXISTING:
      case ID_OPEN_PROPERTIES:
        pUI->enabled = selected == 1;
        break;
      case ID_SELECT_ALL:
        pUI->enabled = selected != count;
        break;
      case ID_SELECT_INVERT:
        pUI->enabled = count > 0;
        break;
    }
    return true;
  }
  switch (id) {
    case ID_FILE_ENCRYPT:
      m_pList->EncryptSelection();
      break;
    case ID_FILE_DECRYPT:
      m_pList->DecryptSelection();
      break;
    case ID_FILE_HASH:
      m_pList->HashSelection();
      break;
    case ID_FILE_WIPE:
      if (selected != 0) m_pList->WipeSelection();
      break;
    case ID_OPEN_EXISTING:
      ShellExecuteVerb(m_pList->Services(), this, "open",
                       m_pList->GetItemPath(m_pList->GetNextSelected(-1)));
      break;
    case ID_OPEN_PROPERTIES:
      ShellExecuteVerb(m_pList->Services(), this, "properties",
                       m_pList->GetItemPath(m_pList->GetNextSelected(-1)));
      break;
    case ID_SELECT_ALL:
      m_pList->SelectAll();
      break;
    case ID_SELECT_NONE:
      m_pList->SelectNone();
      break;
    case ID_SELECT_INVERT:
      m_pList->InvertSelection();
      break;
  }
  emit CommandUIChanged();
  return true;
}

std::unique_ptr<QMenu> FileView::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(res::LoadString(res::IDS_EDIT_MENU), this);
  for (const res::MenuItem& item : res::FileContextMenu()) {
    if (item.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(res::MenuText(item.text));
    action->setData(item.id);
    CmdUI ui;
    ui.enabled = false;
    const bool handled = OnCmdMsg(item.id, &ui);
    action->setEnabled(handled && ui.enabled);
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] {
      CmdUI check;
      if (OnCmdMsg(id, &check) && check.enabled) OnCmdMsg(id, nullptr);
    });
  }
  return menu;
}

void FileView::ShowContextMenu(const QPoint& globalPos) {
  emit Activated();
  std::unique_ptr<QMenu> menu = CreateContextMenu();
  menu->exec(globalPos);
}

CFilesView::CFilesView(QWidget* parent)
    : FileView(new CShellListCtrlFiles, res::LoadString(res::IDS_CAPTION_FILES), parent) {
  m_pFiles = static_cast<CShellListCtrlFiles*>(m_pList);
}

bool CFilesView::HandlesCommand(int id) const {
  switch (id) {
    case ID_FILE_ENCRYPT:
    case ID_FILE_HASH:
    case ID_FILE_WIPE:
    case ID_OPEN_EXISTING:
    case ID_OPEN_PROPERTIES:
    case ID_SELECT_ALL:
    case ID_SELECT_NONE:
    case ID_SELECT_INVERT:
      return true;
    default:
      return false;
  }
}

void CFilesView::OnInitialUpdate(CShellTreeCtrl* tree, const QByteArray&) {
  if (tree) tree->SetRelatedFilesList(m_pFiles);
}

CEncryptedFilesView::CEncryptedFilesView(QWidget* parent)
    : FileView(new CShellListCtrlEncryptedFiles, res::LoadString(res::IDS_CAPTION_ENCRYPTED_FILES),
               parent) {
  m_pEncrypted = static_cast<CShellListCtrlEncryptedFiles*>(m_pList);
}

bool CEncryptedFilesView::HandlesCommand(int id) const {
  switch (id) {
    case ID_FILE_DECRYPT:
    case ID_FILE_HASH:
    case ID_FILE_WIPE:
    case ID_OPEN_PROPERTIES:
    case ID_SELECT_ALL:
    case ID_SELECT_NONE:
    case ID_SELECT_INVERT:
      return true;
    default:
      return false;
  }
}

void CEncryptedFilesView::OnInitialUpdate(CShellTreeCtrl* tree, const QByteArray& commandLine) {
  if (tree) tree->SetRelatedEncryptedList(m_pEncrypted);
  if (!commandLine.isEmpty()) SelectCommandLineFile(commandLine);
}

bool CEncryptedFilesView::SelectCommandLineFile(const QByteArray& commandLine) {
  const QByteArray path = UnquotePath(commandLine);
  const QByteArray name = NameOfPath(path);
  if (name.isEmpty()) return false;
  const int row = m_pEncrypted->FindItemPrefix(QString::fromUtf8(name));
  if (row < 0) return false;
  m_pEncrypted->EnsureVisible(row);
  m_pEncrypted->SetSelected(row, true);
  m_pEncrypted->SetFocusedRow(row);
  m_pEncrypted->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace panes
