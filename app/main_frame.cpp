// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/bars.h"
#include "app/dialog_centring.h"
#include "app/file_drops.h"
#include "app/hand_over_queue.h"
#include "app/keyboard_order.h"
#include "app/ribbon.h"
#include "app/ribbon_panel_area.h"
#include "app/window_options.h"
#include "panes/folder_reader.h"
#include "panes/operation_launcher.h"
#include "panes/shell_execute.h"
#include "panes/shell_tree_ctrl.h"
#include "panes/uri_list.h"
#include "platform/error.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/text_format.h"
#include "resources/ui_tables.h"
#include "settings/profile.h"

namespace app {

using namespace cmd;
using panes::CmdUI;

namespace {

// A bar's toggle: checked while the bar shows; carrying it out shows or hides it.
void ToggleBar(QWidget* bar, CmdUI* pUI) {
  if (pUI)
    pUI->check = bar->isHidden() ? CmdUI::kNone : CmdUI::kChecked;
  else
    bar->setVisible(bar->isHidden());
}

constexpr int kAllCommands[] = {
    ID_VIEW_FOLDERS_PANE,   ID_VIEW_CAPTION_BAR,
    ID_VIEW_STATUS_BAR,     ID_VIEW_FOLDERUP,
    ID_VIEW_FILES_STYLE,    ID_VIEW_LARGEICON,
    ID_VIEW_SMALLICON,      ID_VIEW_LIST,
    ID_VIEW_DETAILS,        ID_VIEW_REFRESH,
    ID_STARTUP_FOLDER,      ID_SELECT_ALL,
    ID_SELECT_NONE,         ID_SELECT_INVERT,
    ID_OPEN_EXISTING,       ID_OPEN_PROPERTIES,
    ID_FILE_ENCRYPT,        ID_FILE_HASH,
    ID_FILE_DECRYPT,        ID_FILE_WIPE,
    ID_WIPE_PASS_0,         ID_WIPE_PASS_1,
    ID_WIPE_PASS_2,         ID_WIPE_PASS_3,
    ID_APP_ABOUT,           ID_APP_EXIT,
    ID_HELP_INDEX,          ID_VIEW_HIDDEN_FILES,
    ID_OPTION_CONFIRM_WIPE, ID_OPTIONS_HARDENED_FORMAT,
};

constexpr int kWipeImage = 15;

struct LayoutInfo {
  panes::Layout layout;
  int command;
  int image;
};

constexpr LayoutInfo kLayouts[] = {
    {panes::LVS_ICON, ID_VIEW_LARGEICON, 1},
    {panes::LVS_SMALLICON, ID_VIEW_SMALLICON, 2},
    {panes::LVS_LIST, ID_VIEW_LIST, 3},
    {panes::LVS_REPORT, ID_VIEW_DETAILS, 4},
};

const LayoutInfo& InfoOf(panes::Layout layout) {
  for (const LayoutInfo& info : kLayouts)
    if (info.layout == layout) return info;
  return kLayouts[3];
}

panes::Layout NextLayout(panes::Layout current) {
  switch (current) {
    case panes::LVS_ICON:
      return panes::LVS_SMALLICON;
    case panes::LVS_SMALLICON:
      return panes::LVS_LIST;
    case panes::LVS_LIST:
      return panes::LVS_REPORT;
    case panes::LVS_REPORT:
    default:
      return panes::LVS_ICON;
  }
}

// The text and image of each command as the ribbon shows it.
void FindElement(int id, QString* text, int* image) {
  auto visit = [&](const res::RibbonElement& e) {
    if (e.id == id) {
      *text = res::RibbonText(e.text);
      *image = e.image;
      return true;
    }
    for (const res::RibbonElement& m : e.menu)
      if (m.id == id) {
        *text = res::RibbonText(m.text);
        *image = m.image;
        return true;
      }
    return false;
  };
  const res::RibbonDefinition& def = res::Ribbon();
  for (const res::RibbonElement& e : def.appMenu)
    if (visit(e)) {
      *image = -1;
      return;
    }
  for (const res::RibbonPanel& p : def.panels)
    for (const res::RibbonElement& e : p.elements)
      if (visit(e)) return;
  *text = res::TooltipTitleOf(static_cast<unsigned>(id));
  *image = -1;
}

QIcon IconOf(int id, int image) {
  QStyle* style = qApp->style();
  switch (id) {
    case ID_APP_ABOUT: {
      QIcon icon = QIcon::fromTheme(QStringLiteral("help-about"));
      return icon.isNull() ? style->standardIcon(QStyle::SP_MessageBoxInformation) : icon;
    }
    case ID_APP_EXIT: {
      QIcon icon = QIcon::fromTheme(QStringLiteral("application-exit"));
      return icon.isNull() ? style->standardIcon(QStyle::SP_DialogCloseButton) : icon;
    }
    case ID_HELP_INDEX: {
      QIcon icon = QIcon::fromTheme(QStringLiteral("help-contents"));
      return icon.isNull() ? style->standardIcon(QStyle::SP_DialogHelpButton) : icon;
    }
    default:
      return image >= 0 ? res::HomeImage(image) : QIcon();
  }
}

}  // namespace

SplitterWnd::SplitterWnd(CMainFrame* frame, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_pFrame(frame) {
  setChildrenCollapsible(false);
}

void SplitterWnd::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  m_pFrame->OnSize();
}

CMainFrame::CMainFrame(const QByteArray& commandLine, panes::CommandTarget* application,
                       panes::PaneServices* services, QWidget* parent)
    : QMainWindow(parent), m_pApplication(application), m_pServices(services) {
  m_nWipingPasses = settings::ReadWipingPasses();

  setWindowTitle(res::DocumentField(0));
  setWindowIcon(res::AppIcon());
  setObjectName(QStringLiteral("MainFrame"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  CreateActions();
  OnCreateClient();

  auto* top = new QWidget(this);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  m_ribbon = new Ribbon([this](int id) { return ActionOf(id); }, top);
  m_dwRibbonHideFlags = m_ribbon->HideFlags();
  topLayout->addWidget(m_ribbon);
  setMenuWidget(top);
  connect(m_ribbon, &Ribbon::HideFlagsChanged, this, [this] {
    m_dwRibbonHideFlags = m_ribbon->HideFlags();
    OnSize();
  });

  m_statusBar = new CStatusBar(this);
  setStatusBar(m_statusBar);
  UpdateClock();
  m_clock = new QTimer(this);
  m_clock->setTimerType(Qt::CoarseTimer);
  connect(m_clock, &QTimer::timeout, this, &CMainFrame::UpdateClock);
  m_clock->start(1000);

  HandOverQueue::Window window;
  window.busy = [this] { return OperationRunning() || QApplication::activeModalWidget(); };
  window.show = [this](const HandOver& handOver) {
    const bool shown = ShowHandOver(handOver);
    emit HandOverShown(handOver, shown ? FilesList()->CurrentFolder() : QByteArray());
    return shown;
  };
  window.start = [this](HandOverOperation operation) { StartHandedOverOperation(operation); };
  m_handOvers = new HandOverQueue(std::move(window), this);
  new FileDrops(
      this, [this](const QPoint& pos) { return DropOperationsAt(pos); },
      [this](const std::vector<HandOverOperation>& operations, const QPoint& pos) {
        return ChooseDropOperation(operations, pos);
      },
      [this](const HandOver& handOver) { OnHandOver(handOver); });

  CreateNavigationBar();

  if (!commandLine.isEmpty()) {
    if (!SelectFolderOfPath(commandLine)) SelectInitialFolder();
    SetActivePane(1);
  } else {
    SelectInitialFolder();
  }

  CreateFilesCaptionBar();
  topLayout->addWidget(m_captionBar);

  // The window starts centred on its screen; a saved placement wins later.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size(std::min(1100, area.width() * 9 / 10), std::min(720, area.height() * 9 / 10));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
  }

  // The views' first update: both lists follow the tree from now on.
  m_filesView->OnInitialUpdate(m_folderTree, commandLine);
  m_encryptedView->OnInitialUpdate(m_folderTree, commandLine);

  connect(m_folderTree, &panes::CShellTreeCtrl::SelectionChanged, this,
          &CMainFrame::UpdateCommandUI);
  connect(m_navigationBar, &QDockWidget::visibilityChanged, this, [this] {
    UpdateCommandUI();
    UpdateMinimumSize();
  });
  connect(FilesList(), &panes::ShellListView::FolderDisplayed, this, [this] {
    m_captionBar->SetFolder(QFile::decodeName(FilesList()->CurrentFolder()));
    KeepTreeWithLists();
    ShowFolderState();
  });
  connect(FilesList(), &panes::ShellListView::EntriesChanged, this,
          [this] { ShowFolderState(FolderStateUpdate::kIfChanged); });
  // While a large folder is read the information pane counts its entries.
  connect(FilesList(), &panes::ShellListView::LoadProgress, this, [this](int entries) {
    if (entries < 0)
      ShowFolderState();
    else
      m_statusBar->SetPaneText(
          res::LoadString(res::IDS_READING_FOLDER).arg(QLocale().toString(entries)));
  });
  m_captionBar->SetFolder(QFile::decodeName(FilesList()->CurrentFolder()));
  connect(m_ribbon->PanelArea(), &RibbonPanelArea::CollapsedChanged, this,
          &CMainFrame::UpdateMinimumSize);
  new DialogCentring(this);
  // Files dropped anywhere on the window; the lists and the tree leave
  // drops to it.
  FilesList()->SetActiveSelection(m_nActiveRow == 0);
  EncryptedList()->SetActiveSelection(m_nActiveRow == 1);
  ShowFolderState();
  UpdateMinimumSize();
  m_bCreated = true;
  SetKeyboardOrder(this);
  UpdateCommandUI();
  m_justListedFolder = FilesList()->CurrentFolder();
  // Anything handed over later may find files made since.
  QTimer::singleShot(0, this, [this] { m_justListedFolder.clear(); });
}

void CMainFrame::UpdateMinimumSize() {
  const int ribbon = m_ribbon ? m_ribbon->minimumSizeHint().width() : 0;
  const int bars = layout() ? layout()->totalMinimumSize().width() : 0;
  setMinimumWidth(std::max(ribbon, bars));
}

void CMainFrame::KeepTreeWithLists() {
  const QByteArray folder = FilesList()->CurrentFolder();
  if (folder.isEmpty() || m_folderTree->SelectedPath() == folder) return;
  m_folderTree->SelectPath(folder, true);
}

void CMainFrame::ShowFolderState(FolderStateUpdate update) {
  const int error = FilesList()->HasFolder() ? FilesList()->ReadError() : 0;
  const QString state =
      error == 0
          ? QString()
          : res::Format(res::text::kFolderUnreadable,
                        QString::fromLocal8Bit(platform::SystemText(platform::ErrnoError(error))));
  // A change within the folder leaves a notice about it (such as the files
  // a hand-over left out) standing unless the folder's state itself changed.
  if (update == FolderStateUpdate::kIfChanged && state == m_folderState) return;
  m_folderState = state;
  m_statusBar->SetPaneText(state);
}

bool CMainFrame::event(QEvent* event) {
  // Prompts go to the information pane, not over it.
  if (event->type() == QEvent::StatusTip) {
    if (m_statusBar) m_statusBar->SetPrompt(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

CMainFrame::~CMainFrame() {
  // The bars and views go after this object's own members: no more updates.
  m_bCreated = false;
  disconnect(m_navigationBar, nullptr, this, nullptr);
  disconnect(m_folderTree, nullptr, this, nullptr);
}

void CMainFrame::CreateActions() {
  auto* layoutGroup = new QActionGroup(this);
  layoutGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  auto* wipeGroup = new QActionGroup(this);
  wipeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int id : kAllCommands) {
    QString text;
    int image = -1;
    FindElement(id, &text, &image);
    auto* action = new QAction(IconOf(id, image), text, this);
    action->setData(id);
    action->setIconVisibleInMenu(true);
    const QString title = res::TooltipTitleOf(static_cast<unsigned>(id));
    const QString prompt = res::PromptOf(static_cast<unsigned>(id));
    action->setStatusTip(prompt);
    action->setToolTip(
        QStringLiteral("<b>%1</b><br/>%2").arg(title.toHtmlEscaped(), prompt.toHtmlEscaped()));
    if (const QKeySequence key = res::AcceleratorOf(id); !key.isEmpty()) {
      action->setShortcut(key);
      action->setShortcutContext(Qt::WindowShortcut);
    }
    switch (id) {
      case ID_VIEW_FOLDERS_PANE:
      case ID_VIEW_CAPTION_BAR:
      case ID_VIEW_STATUS_BAR:
      case ID_OPTIONS_HARDENED_FORMAT:
      case ID_VIEW_HIDDEN_FILES:
      case ID_OPTION_CONFIRM_WIPE:
        action->setCheckable(true);
        break;
      case ID_VIEW_LARGEICON:
      case ID_VIEW_SMALLICON:
      case ID_VIEW_LIST:
      case ID_VIEW_DETAILS:
        action->setCheckable(true);
        action->setActionGroup(layoutGroup);
        break;
      case ID_WIPE_PASS_0:
      case ID_WIPE_PASS_1:
      case ID_WIPE_PASS_2:
      case ID_WIPE_PASS_3:
        action->setCheckable(true);
        action->setActionGroup(wipeGroup);
        break;
      default:
        break;
    }
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    addAction(action);
    m_actions.insert(id, action);
  }
}

void CMainFrame::OnCreateClient() {
  m_splitter = new SplitterWnd(this, this);
  m_filesView = new panes::CFilesView(m_splitter);
  m_encryptedView = new panes::CEncryptedFilesView(m_splitter);
  m_filesView->List()->SetServices(m_pServices);
  m_encryptedView->List()->SetServices(m_pServices);
  for (panes::FileView* view : {static_cast<panes::FileView*>(m_filesView),
                                static_cast<panes::FileView*>(m_encryptedView)}) {
    view->setMinimumHeight(50);
    m_splitter->addWidget(view);
    connect(view, &panes::FileView::CommandUIChanged, this, &CMainFrame::UpdateCommandUI);
  }
  connect(m_filesView, &panes::FileView::Activated, this, [this] { SetActivePane(0); });
  connect(m_encryptedView, &panes::FileView::Activated, this, [this] { SetActivePane(1); });
  setCentralWidget(m_splitter);
  m_bSplitterReady = true;
}

bool CMainFrame::CreateNavigationBar() {
  m_navigationBar = new COutlookBar(this);
  m_navigationBar->setMinimumWidth(180);
  m_folderTree = new panes::CShellTreeCtrl(m_navigationBar);
  m_folderTree->setObjectName(QStringLiteral("FolderTree"));
  m_navigationBar->AddPage(m_folderTree, res::LoadString(res::IDS_FOLDERS),
                           style()->standardIcon(QStyle::SP_DirIcon));
  m_navigationBar->SetAnimation(settings::GetInt(QStringLiteral("OutlookAnimation"), 1) != 0);
  addDockWidget(Qt::LeftDockWidgetArea, m_navigationBar);
  resizeDocks({m_navigationBar}, {250}, Qt::Horizontal);
  return true;
}

bool CMainFrame::CreateFilesCaptionBar() {
  m_captionBar = new CaptionBar(menuWidget());
  return true;
}

panes::FileView* CMainFrame::ActiveView() const {
  return m_nActiveRow == 1 ? static_cast<panes::FileView*>(m_encryptedView) : m_filesView;
}

void CMainFrame::SetActivePane(int row) {
  if (row != 0 && row != 1) return;
  if (row == m_nActiveRow) return;
  m_nActiveRow = row;
  FilesList()->SetActiveSelection(row == 0);
  EncryptedList()->SetActiveSelection(row == 1);
  UpdateCommandUI();
}

CmdUI CMainFrame::QueryCommand(int id) {
  CmdUI ui;
  if (OnCmdMsg(id, &ui)) return ui;
  ui = CmdUI();
  if (panes::FileView* view = ActiveView(); view && view->OnCmdMsg(id, &ui)) return ui;
  ui = CmdUI();
  if (m_pApplication && m_pApplication->OnCmdMsg(id, &ui)) return ui;
  CmdUI none;
  none.enabled = false;  // nobody handles it
  return none;
}

bool CMainFrame::ExecuteCommand(int id) {
  const CmdUI ui = QueryCommand(id);
  if (!ui.enabled) return false;
  bool done = false;
  CmdUI probe;
  if (OnCmdMsg(id, &probe)) {
    done = OnCmdMsg(id, nullptr);
  } else if (panes::FileView* view = ActiveView(); view && view->OnCmdMsg(id, &probe)) {
    done = view->OnCmdMsg(id, nullptr);
  } else if (m_pApplication && m_pApplication->OnCmdMsg(id, &probe)) {
    done = m_pApplication->OnCmdMsg(id, nullptr);
  }
  UpdateCommandUI();
  return done;
}

void CMainFrame::ApplyCommandUI(int id, const CmdUI& ui) {
  QAction* action = m_actions.value(id);
  if (!action) return;
  action->setEnabled(ui.enabled);
  if (action->isCheckable()) action->setChecked(ui.check != CmdUI::kNone);
  if (ui.image != -2) action->setIcon(ui.image >= 0 ? res::HomeImage(ui.image) : QIcon());
}

void CMainFrame::UpdateCommandUI() {
  if (m_bUpdating || !m_bCreated) return;
  m_bUpdating = true;
  for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
    ApplyCommandUI(it.key(), QueryCommand(it.key()));
  m_bUpdating = false;
}

bool CMainFrame::OnCmdMsg(int id, CmdUI* pUI) {
  panes::CShellListCtrlFiles* files = m_filesView->Files();
  panes::CShellListCtrlEncryptedFiles* encrypted = m_encryptedView->EncryptedFiles();
  switch (id) {
    case ID_VIEW_FOLDERS_PANE:
      ToggleBar(m_navigationBar, pUI);
      if (!pUI && !m_navigationBar->isHidden()) m_navigationBar->raise();
      return true;
    case ID_VIEW_CAPTION_BAR:
      ToggleBar(m_captionBar, pUI);
      return true;
    case ID_VIEW_STATUS_BAR:
      ToggleBar(m_statusBar, pUI);
      return true;
    case ID_VIEW_FOLDERUP:
      if (pUI) {
        pUI->enabled = !files->IsDesktop() && !m_navigationBar->isHidden();
      } else {
        files->DisplayParentFolder();
        encrypted->DisplayParentFolder();
        m_folderTree->setFocus(Qt::OtherFocusReason);
      }
      return true;
    case ID_VIEW_FILES_STYLE:
      if (!pUI) ApplyLayout(NextLayout(files->GetLayout()));
      return true;
    case ID_VIEW_LARGEICON:
    case ID_VIEW_SMALLICON:
    case ID_VIEW_LIST:
    case ID_VIEW_DETAILS:
      for (const LayoutInfo& info : kLayouts) {
        if (info.command != id) continue;
        if (pUI)
          pUI->check = files->GetLayout() == info.layout ? CmdUI::kRadio : CmdUI::kNone;
        else
          ApplyLayout(info.layout);
      }
      return true;
    case ID_VIEW_REFRESH:
      if (!pUI) {
        const QByteArray folder = files->CurrentFolder();
        m_folderTree->Refresh();
        if (!folder.isEmpty()) m_folderTree->SelectPath(folder, true);
        files->Refresh();
        encrypted->Refresh();
      }
      return true;
    case ID_STARTUP_FOLDER:
      // The folder the lists show, which the tree shows too.
      if (pUI) {
        pUI->enabled = files->HasFolder();
      } else {
        const QByteArray folder = files->CurrentFolder();
        if (!folder.isEmpty()) settings::WriteInitialFolder(folder);
      }
      return true;
    case ID_WIPE_PASS_0:
    case ID_WIPE_PASS_1:
    case ID_WIPE_PASS_2:
    case ID_WIPE_PASS_3: {
      const int n = id - ID_WIPE_PASS_0;
      if (pUI) {
        const bool chosen = m_nWipingPasses == n;
        pUI->check = chosen ? CmdUI::kRadio : CmdUI::kNone;
        pUI->image = chosen ? kWipeImage : -1;
        pUI->enabled = !OperationRunning();
      } else {
        // The mode is stored first; then, with files selected in the active
        // pane, the wipe question asks about wiping them in that mode.
        SetWipingPasses(n);
        if (panes::FileView* view = ActiveView(); view && view->List()->GetSelectedCount() > 0)
          view->List()->WipeSelection(panes::WipeOrigin::kModeChoice);
      }
      return true;
    }
    case ID_OPTIONS_HARDENED_FORMAT:
      // The setting is read afresh: the password dialog changes it too.
      if (pUI)
        pUI->check = settings::ReadFileFormat() == 2 ? CmdUI::kChecked : CmdUI::kNone;
      else
        settings::WriteFileFormat(settings::ReadFileFormat() == 2 ? 1 : 2);
      return true;
    case ID_HELP_INDEX:
      if (!pUI) OpenManual(m_pServices, this);
      return true;
    case ID_VIEW_HIDDEN_FILES:
    case ID_OPTION_CONFIRM_WIPE:
      return WindowOptionCommand(id, pUI, {files, encrypted});
    case ID_APP_EXIT:
      if (!pUI) close();
      return true;
    default:
      return false;
  }
}

void CMainFrame::ApplyLayout(panes::Layout layout) {
  const LayoutInfo& info = InfoOf(layout);
  m_nLayoutImage = info.image;
  if (QAction* button = ActionOf(ID_VIEW_FILES_STYLE)) button->setIcon(res::HomeImage(info.image));
  for (panes::ShellListView* list : {static_cast<panes::ShellListView*>(FilesList()),
                                     static_cast<panes::ShellListView*>(EncryptedList())}) {
    list->SetLayout(layout);
    list->EnableMarkSortedColumn(layout == panes::LVS_REPORT, true);
  }
}

void CMainFrame::OnSize() {
  if (!m_bSplitterReady || m_splitter->count() != 2) return;
  const int h = (m_splitter->height() - m_splitter->handleWidth()) / 2;
  m_splitter->setSizes({std::max(h, 50), std::max(h, 50)});
}

static QByteArray AbsolutePath(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  return panes::JoinPath(QFile::encodeName(QDir::currentPath()), path);
}

bool CMainFrame::SelectFolderOfPath(const QByteArray& text) {
  QByteArray path = panes::UnquotePath(text);
  if (path.isEmpty()) return false;
  path = AbsolutePath(path);
  // A folder given by itself is shown as it is; for a file, its folder.
  const QByteArray folder = panes::CheckFolder(path) == 0 ? path : panes::ParentPath(path);
  if (folder.isEmpty()) return false;
  return m_folderTree->SelectPath(folder, true);
}

void CMainFrame::SelectInitialFolder() {
  if (const std::optional<QByteArray> folder = settings::ReadInitialFolder();
      folder && m_folderTree->SelectPath(*folder, true))
    return;
  m_folderTree->SelectPath(panes::HomeFolderPath(), true);
}

void CMainFrame::BringToFront() {
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  if (!isVisible()) show();
  QWidget* front = QApplication::activeModalWidget();
  if (!front) front = this;
  front->raise();
  front->activateWindow();
}

void CMainFrame::OnHandOver(const HandOver& handOver) {
  BringToFront();
  m_handOvers->Add(handOver);
}

void CMainFrame::DeliverPendingHandOver() { m_handOvers->Deliver(); }

bool CMainFrame::HasPendingHandOver() const { return m_handOvers->HasPending(); }

bool CMainFrame::ShowHandOver(const HandOver& handOver) {
  std::vector<QByteArray> paths;
  for (QByteArray path : handOver.paths) {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    if (path.startsWith('/') && panes::EntryExists(path)) paths.push_back(path);
  }
  // Nothing there (a start without files): the window only came forward.
  if (paths.empty()) return false;
  const QByteArray& first = paths.front();
  const bool firstIsFolder = panes::CheckFolder(first) == 0;
  const QByteArray folder = firstIsFolder ? first : panes::ParentPath(first);
  if (folder.isEmpty() || panes::CheckFolder(folder) != 0) return false;
  m_folderTree->SelectPath(folder, true);
  // Both lists are read again even when they show this folder already, so
  // that a file created since shows up; but not right after the window
  // has read it for the same files.
  if (folder != m_justListedFolder || FilesList()->CurrentFolder() != folder) {
    panes::ShellListView::DisplayFolderIn({FilesList(), EncryptedList()}, folder);
  }
  m_justListedFolder.clear();
  const int plain = FilesList()->SelectPaths(paths);
  const int encrypted = EncryptedList()->SelectPaths(paths);

  // The pane of the first given file that is selected; the lower one when
  // none is, as for an encrypted file opened from the desktop.
  const std::vector<QByteArray> plainSelected = FilesList()->GetSelectedPaths();
  const std::vector<QByteArray> encryptedSelected = EncryptedList()->GetSelectedPaths();
  auto contains = [](const std::vector<QByteArray>& list, const QByteArray& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
  };
  int row = 1;
  for (const QByteArray& path : paths) {
    if (contains(plainSelected, path)) {
      row = 0;
      break;
    }
    if (contains(encryptedSelected, path)) break;
  }
  SetActivePane(row);
  if (plain + encrypted > 0) ActiveView()->List()->setFocus(Qt::OtherFocusReason);

  const int leftOut = static_cast<int>(paths.size()) - plain - encrypted - (firstIsFolder ? 1 : 0);
  if (leftOut == 1)
    m_statusBar->SetPaneText(res::LoadString(res::IDS_LEFT_OUT_ONE));
  else if (leftOut > 1)
    m_statusBar->SetPaneText(res::Format(res::text::kLeftOutMany, leftOut));
  UpdateCommandUI();
  return true;
}

void CMainFrame::StartHandedOverOperation(HandOverOperation operation) {
  const int plain = FilesList()->GetSelectedCount();
  const int encrypted = EncryptedList()->GetSelectedCount();
  if (plain + encrypted == 0) return;
  switch (operation) {
    case HandOverOperation::kShow:
      return;
    case HandOverOperation::kEncrypt:
      if (plain == 0) return m_statusBar->SetPaneText(res::LoadString(res::IDS_NOTHING_TO_ENCRYPT));
      SetActivePane(0);
      emit HandedOverOperationStarting(operation);
      ExecuteCommand(ID_FILE_ENCRYPT);
      return;
    case HandOverOperation::kDecrypt:
      if (encrypted == 0)
        return m_statusBar->SetPaneText(res::LoadString(res::IDS_NOTHING_TO_DECRYPT));
      SetActivePane(1);
      emit HandedOverOperationStarting(operation);
      ExecuteCommand(ID_FILE_DECRYPT);
      return;
    case HandOverOperation::kHash:
      if (plain + encrypted != 1)
        return m_statusBar->SetPaneText(res::Format(res::text::kHashOneFile, plain + encrypted));
      SetActivePane(plain == 1 ? 0 : 1);
      emit HandedOverOperationStarting(operation);
      ExecuteCommand(ID_FILE_HASH);
      return;
    case HandOverOperation::kWipe: {
      if (OperationRunning() || !m_pServices || !m_pServices->launcher) return;
      panes::ShellListView* list = plain > 0 ? static_cast<panes::ShellListView*>(FilesList())
                                             : static_cast<panes::ShellListView*>(EncryptedList());
      SetActivePane(plain > 0 ? 0 : 1);
      emit HandedOverOperationStarting(operation);
      // Files from outside are always asked about, whatever the window's
      // own wipes are set to; plain and encrypted ones in one question.
      if (plain > 0 && encrypted > 0)
        m_pServices->launcher->WipeBothSelections(*list, *EncryptedList(),
                                                  panes::WipeOrigin::kHandedOver);
      else
        list->WipeSelection(panes::WipeOrigin::kHandedOver);
      UpdateCommandUI();
      return;
    }
  }
}

namespace {

constexpr std::pair<int, HandOverOperation> kDropButtons[] = {
    {ID_FILE_ENCRYPT, HandOverOperation::kEncrypt},
    {ID_FILE_DECRYPT, HandOverOperation::kDecrypt},
    {ID_FILE_HASH, HandOverOperation::kHash},
    {ID_FILE_WIPE, HandOverOperation::kWipe},
};

}  // namespace

std::vector<HandOverOperation> CMainFrame::DropOperationsAt(const QPoint& pos) const {
  const RibbonPanelArea* area = m_ribbon->PanelArea();
  for (const QWidget* under = childAt(pos); under && under != this; under = under->parentWidget()) {
    for (const auto& [id, operation] : kDropButtons)
      if (under == static_cast<const QWidget*>(m_ribbon->ButtonOf(id))) return {operation};
    // A folded group: the operations of the buttons it holds, in their order.
    for (int panel = 0; panel < area->PanelCount(); ++panel) {
      if (!area->IsCollapsed(panel) || under != area->CollapsedButton(panel)) continue;
      std::vector<HandOverOperation> operations;
      for (const QToolButton* button : area->Panel(panel)->findChildren<QToolButton*>())
        for (const auto& [id, operation] : kDropButtons)
          if (button == m_ribbon->ButtonOf(id)) operations.push_back(operation);
      return operations;
    }
  }
  return {};
}

HandOverOperation CMainFrame::ChooseDropOperation(const std::vector<HandOverOperation>& operations,
                                                  const QPoint& pos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("DropOperationMenu"));
  std::vector<std::pair<QAction*, HandOverOperation>> choices;
  for (const HandOverOperation operation : operations)
    for (const auto& [id, buttonOperation] : kDropButtons)
      if (buttonOperation == operation)
        if (const QAction* command = ActionOf(id))
          choices.emplace_back(menu.addAction(command->icon(), command->text()), operation);
  const QAction* chosen = menu.exec(mapToGlobal(pos));
  for (const auto& [action, operation] : choices)
    if (action == chosen) return operation;
  return HandOverOperation::kShow;  // the files are shown and selected, nothing more
}

void CMainFrame::SetInformation(const QString& text) { m_statusBar->SetInformation(text); }

void CMainFrame::UpdateClock() {
  m_statusBar->SetClockText(FormatClock(QDateTime::currentDateTime()));
}

bool CMainFrame::IsClockRunning() const { return m_clock && m_clock->isActive(); }

bool CMainFrame::RestorePlacement() {
  const std::optional<settings::WindowPlacement> placement = settings::ReadWindowPlacement();
  if (!placement) return false;
  const QRect& rect = placement->rect;
  if (rect.width() < 200 || rect.height() < 150) return false;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(rect)) {
      setGeometry(rect);
      return placement->maximized;
    }
  }
  return false;
}

void CMainFrame::SavePlacement() const {
  settings::WriteWindowPlacement(
      {normalGeometry().isValid() ? normalGeometry() : geometry(), isMaximized()});
}

void CMainFrame::SetWipingPasses(int passes) {
  m_nWipingPasses = passes;
  settings::WriteWipingPasses(passes);
}

bool CMainFrame::OperationRunning() const { return panes::OperationRunning(m_pServices); }

void CMainFrame::OnOperationEnded() {
  if (m_bCloseWhenIdle && !OperationRunning()) QTimer::singleShot(0, this, &QWidget::close);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (OperationRunning()) {
    // Files being removed without a dialog: stop after the current one and
    // close once it is gone, rather than leaving it half done.
    if (m_pServices && m_pServices->launcher) m_pServices->launcher->CancelOperation();
    m_bCloseWhenIdle = true;
    event->ignore();
    return;
  }
  if (m_clock) m_clock->stop();
  SavePlacement();
  QMainWindow::closeEvent(event);
}

}  // namespace app
