// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/launcher.h"

#include <QApplication>
#include <QFile>
#include <cerrno>

#include "engine/file_names.h"
#include "operations/error_dialog.h"
#include "operations/password_dlg.h"
#include "operations/texts.h"
#include "operations/wipe_question.h"
#include "panes/folder_watch.h"
#include "panes/shell_list_ctrls.h"
#include "platform/error.h"
#include "platform/files.h"

namespace operations {
namespace {

bool FileExists(const QByteArray& path) {
  return !path.isEmpty() && platform::PathExists(path.toStdString());
}

bool IsPlainList(const panes::ShellListView* list) {
  return qobject_cast<const panes::CShellListCtrlFiles*>(list) != nullptr;
}

std::u16string_view Utf16Of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

GuiOperationLauncher::GuiOperationLauncher(OperationHost host, QWidget* mainWindow, QObject* parent)
    : QObject(parent),
      m_host(std::move(host)),
      m_bridge(),
      m_presenter(ErrorDialogPresenter(mainWindow, m_bridge)),
      m_clipboard(m_bridge) {}

GuiOperationLauncher::~GuiOperationLauncher() {
  // A worker that waits for this thread is let go first; then the operation
  // stops it and waits for it.
  m_bridge.Detach();
  m_operation.reset();
}

Operation& GuiOperationLauncher::NewOperation() {
  m_operation.reset();
  m_operation = std::make_unique<Operation>(m_presenter);
  m_operation->SetWorkerPause(m_nWorkerPauseMs);
  m_operation->SetClipboard(&m_clipboard);
  return *m_operation;
}

void GuiOperationLauncher::CancelOperation() {
  if (m_operation) m_operation->Cancel();
}

GuiOperationLauncher::ListState& GuiOperationLauncher::StateOf(panes::ShellListView& list) {
  ListState& state = m_states[&list];
  if (!state.list) {
    state.list = &list;
    state.dialog = std::make_unique<CTaskDlg>(list.window());
    state.dialog->setObjectName("ProgressTaskDialog");
    ListState* self = &state;
    state.target = std::make_unique<QtMessageTarget>(
        m_bridge, [this, self](const WorkerEvent& event) { OnEvent(*self, event); });
    connect(&list, &QObject::destroyed, this, [this, key = &list] { m_states.erase(key); });
  }
  return state;
}

CTaskDlg& GuiOperationLauncher::TaskDlgOf(panes::ShellListView& list) {
  return *StateOf(list).dialog;
}

QByteArray GuiOperationLauncher::FirstSelectedFile(panes::ShellListView& list) {
  // The files are taken as selected now: the list may be sorted or its
  // selection changed while the operation runs, and no file that was not
  // chosen may be touched.
  m_pending = list.GetSelectedPaths();
  m_nNextItem = 0;
  QByteArray path;
  if (!TakeNextFile(&path)) return {};
  return path;
}

bool GuiOperationLauncher::TakeNextFile(QByteArray* path) {
  // After a cancel no further file is started: removing files without a
  // dialog never looks at the flag itself.
  if (m_operation && m_operation->IsCancelled()) return false;
  while (static_cast<std::size_t>(m_nNextItem) < m_pending.size()) {
    *path = m_pending[static_cast<std::size_t>(m_nNextItem++)];
    if (FileExists(*path)) return true;  // a file that vanished meanwhile is skipped
  }
  return false;
}

void GuiOperationLauncher::StartWorker(ListState& state, WorkerKind worker) {
  OperationRecord& record = state.list->m_operationRecord;
  record.hWndNotify = state.target.get();
  if (!m_operation->StartWorker(worker, &record)) {
    ReportFailure(m_presenter, platform::ErrnoError(EAGAIN), "CreateThread");
    Failure(state, worker);
  }
}

bool GuiOperationLauncher::AnotherFileLeft() const {
  for (auto next = static_cast<std::size_t>(m_nNextItem); next < m_pending.size(); ++next)
    if (FileExists(m_pending[next])) return true;
  return false;
}

std::vector<QByteArray> GuiOperationLauncher::ExistingPendingFiles() const {
  std::vector<QByteArray> files;
  for (auto next = static_cast<std::size_t>(m_nNextItem > 0 ? m_nNextItem - 1 : 0);
       next < m_pending.size(); ++next)
    if (FileExists(m_pending[next])) files.push_back(m_pending[next]);
  return files;
}

void GuiOperationLauncher::ShowCopyOnWriteWarning(ListState& state, const QByteArray& path) {
  std::optional<CopyOnWriteNotice> notice;
  if (m_operation->WipingPasses() > 0 && m_copyOnWrite) notice = m_copyOnWrite(path);
  state.dialog->SetCopyOnWriteWarning(notice ? notice->text : QString());
}

QString GuiOperationLauncher::CopyOnWriteWarning(const std::vector<QByteArray>& files) const {
  if (!m_copyOnWrite) return {};
  QStringList fileSystems;
  std::optional<CopyOnWriteNotice> first;
  for (const QByteArray& file : files) {
    std::optional<CopyOnWriteNotice> notice = m_copyOnWrite(file);
    if (!notice) continue;
    if (!first) first = notice;
    if (!fileSystems.contains(notice->fileSystem)) fileSystems << notice->fileSystem;
  }
  if (!first) return {};
  if (files.size() == 1) return first->text;
  return FormatString(res::IDS_COPY_ON_WRITE_SOME,
                      fileSystems.join(QStringLiteral(", ")).toUtf8().constData());
}

void GuiOperationLauncher::FillRecord(OperationRecord& record, const QByteArray& path,
                                      bool withTarget) const {
  record.strSource = path.toStdString();
  record.bLastFile = !AnotherFileLeft();
  if (!withTarget) return;
  record.strTarget = record.nOperation == OPERATION_ENCRYPT ? EncryptedFileName(record.strSource)
                                                            : DecryptedFileName(record.strSource);
}

void GuiOperationLauncher::StartFirstFile(ListState& state, const QByteArray& path, int operation,
                                          int passes, unsigned statusText, WorkerKind worker) {
  state.dialog->SetupOperation(path, operation, operation == OPERATION_WIPE ? 1 : 0, passes);
  if (worker == WorkerKind::Wipe) ShowCopyOnWriteWarning(state, path);
  m_host.setInformation(res::LoadString(statusText));
  HoldWatches(state.list, true);
  SetBusy(true);
  m_operation->ClearCancel();
  StartWorker(state, worker);
}

void GuiOperationLauncher::CryptSelection(panes::ShellListView& list, std::int32_t operation) {
  NewOperation();
  const QByteArray path = FirstSelectedFile(list);
  if (path.isEmpty()) return EndLaunch(list, true);

  CPasswordDlg password(list.window());
  password.nOperation = operation;
  if (password.exec() != QDialog::Accepted) return;
  const bool opened = m_operation->OpenCipherContext(Utf16Of(password.strPassword));
  password.WipePasswords();
  if (!opened) return;
  // Decrypting, each file says its format.
  if (operation == OPERATION_ENCRYPT) m_operation->Context().writeFormat = password.nFormat;

  ListState& state = StateOf(list);
  list.m_operationRecord.nOperation = operation;
  FillRecord(list.m_operationRecord, path, true);
  StartFirstFile(
      state, path, operation, 0,
      operation == OPERATION_ENCRYPT ? res::IDS_ENCRYPTING_FILE : res::IDS_DECRYPTING_FILE,
      WorkerKind::Crypt);
  RunDialog(state, true);
  EndLaunch(list, true);
}

void GuiOperationLauncher::EncryptSelection(panes::ShellListView& list) {
  if (!m_busy) CryptSelection(list, OPERATION_ENCRYPT);
}

void GuiOperationLauncher::DecryptSelection(panes::ShellListView& list) {
  if (!m_busy) CryptSelection(list, OPERATION_DECRYPT);
}

void GuiOperationLauncher::HashSelection(panes::ShellListView& list) {
  if (m_busy) return;
  const int first = list.GetNextSelected(-1);
  const QByteArray path = first < 0 ? QByteArray() : list.GetItemPath(first);
  if (!FileExists(path)) return EndLaunch(list, true);
  if (!NewOperation().OpenCipherContextForHashing()) return;

  ListState& state = StateOf(list);
  list.m_operationRecord.nOperation = OPERATION_HASH;
  FillRecord(list.m_operationRecord, path, false);
  StartFirstFile(state, path, OPERATION_HASH, 0, res::IDS_HASHING_FILE, WorkerKind::Hash);
  RunDialog(state, true);
  EndLaunch(list, true);
}

void GuiOperationLauncher::WipeSelection(panes::ShellListView& list, panes::WipeOrigin origin) {
  if (m_busy) return;
  NewOperation();
  m_pending = list.GetSelectedPaths();
  m_nNextItem = 0;
  WipeTakenFiles(list, nullptr, origin);
}

void GuiOperationLauncher::WipeBothSelections(panes::ShellListView& list,
                                              panes::ShellListView& other,
                                              panes::WipeOrigin origin) {
  if (m_busy) return;
  NewOperation();
  m_pending = list.GetSelectedPaths();
  const std::vector<QByteArray> more = other.GetSelectedPaths();
  m_pending.insert(m_pending.end(), more.begin(), more.end());
  m_nNextItem = 0;
  WipeTakenFiles(list, more.empty() ? nullptr : &other, origin);
}

void GuiOperationLauncher::WipeTakenFiles(panes::ShellListView& list,
                                          panes::ShellListView* alsoRefresh,
                                          panes::WipeOrigin origin) {
  Operation& operation = *m_operation;
  QByteArray path;
  if (!TakeNextFile(&path)) return;
  const int mode = m_host.wipingPasses ? m_host.wipingPasses() : Operation::kDefaultWipingPasses;
  operation.SetWipingPasses(mode);

  // Nothing is destroyed without a question: the files as they are now,
  // the mode as it is now, and whether overwriting can reach their blocks.
  WipeQuestion question;
  question.paths = ExistingPendingFiles();
  question.passes = mode;
  question.origin = origin;
  if (mode > 0) question.copyOnWriteWarning = CopyOnWriteWarning(question.paths);
  if (!ConfirmWipe(list.window(), question) || question.paths.empty()) {
    m_pending.clear();
    return;
  }
  // Exactly the files the user was asked about: one that was missing then
  // and appears meanwhile is not wiped unasked.
  m_pending = question.paths;
  path = m_pending.front();
  m_nNextItem = 1;

  ListState& state = StateOf(list);
  m_pAlsoWiped = alsoRefresh;
  FillRecord(list.m_operationRecord, path, false);
  StartFirstFile(state, path, OPERATION_WIPE, mode, res::IDS_WIPING_FILE, WorkerKind::Wipe);
  // Removing files without overwriting shows no dialog: the files go one
  // after another while the window stays usable, its operations disabled.
  if (mode != 0) RunDialog(state, false);
  EndLaunch(list, false);
}

void GuiOperationLauncher::RunDialog(ListState& state, bool closesCipher) {
  const int result = state.dialog->DoModal(QApplication::activeWindow());
  if (result == IDCANCEL) {
    // The running worker stops at its next block and tidies up itself.
    m_operation->Cancel();
    return;
  }
  m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  if (closesCipher && !m_operation->IsCancelled()) m_operation->CloseCipherContext();
}

void GuiOperationLauncher::EndLaunch(panes::ShellListView& list, bool giveFocus) {
  m_host.setInformation(QString());
  if (!giveFocus) return;
  list.setFocus();
  list.activateWindow();
}

void GuiOperationLauncher::OnEvent(ListState& state, const WorkerEvent& event) {
  switch (event.kind) {
    case WorkerEventKind::Progress:
      return Progress(state, event.percent);
    case WorkerEventKind::Pass:
      state.dialog->SetMainInstruction(
          FormatString(res::IDS_WIPING_PASS, event.pass, m_operation->WipingPasses()));
      return;
    case WorkerEventKind::Failed:
      return Failure(state, event.worker);
    case WorkerEventKind::Cancelled:
      return Cancelled(state, event.worker);
    case WorkerEventKind::Finished:
      switch (event.worker) {
        case WorkerKind::Crypt:
          return OnCryptFinished(state);
        case WorkerKind::Hash:
          return OnHashFinished(state, event.digest);
        case WorkerKind::Wipe:
          return OnWipeFinished(state);
      }
  }
}

void GuiOperationLauncher::Progress(ListState& state, int percent) {
  state.dialog->SetProgress(percent);
  m_taskbar.SetProgressValue(percent);
}

void GuiOperationLauncher::RefreshAfterEarlyStop(ListState& state, WorkerKind worker) {
  switch (worker) {
    case WorkerKind::Wipe:
      state.list->Refresh();  // the files removed so far
      if (m_pAlsoWiped) m_pAlsoWiped->Refresh();
      break;
    case WorkerKind::Crypt:
      if (panes::ShellListView* other = m_host.otherList ? m_host.otherList(state.list) : nullptr)
        other->Refresh();  // the files made so far
      break;
    case WorkerKind::Hash:
      break;
  }
}

void GuiOperationLauncher::Failure(ListState& state, WorkerKind worker) {
  RefreshAfterEarlyStop(state, worker);
  state.dialog->FinishButtons();
  state.dialog->SetProgressBarState(PBST_ERROR);
  m_taskbar.SetProgressState(TBPF_ERROR);
  CloseDialog(state);
  EndChain();
}

void GuiOperationLauncher::CloseDialog(ListState& state) {
  if (state.dialog->isVisible()) state.dialog->ClickButton(IDOK);
}

void GuiOperationLauncher::LastFileDone(ListState& state, panes::ShellListView* listToRefresh) {
  if (listToRefresh) listToRefresh->Refresh();
  state.dialog->FinishButtons();
  if (state.dialog->GetVerificationCheckboxState()) CloseDialog(state);
  EndChain();
}

bool GuiOperationLauncher::StartNextFile(ListState& state, WorkerKind worker) {
  QByteArray path;
  if (!TakeNextFile(&path)) return false;
  FillRecord(state.list->m_operationRecord, path, worker == WorkerKind::Crypt);
  state.dialog->SetupNextFile(path);
  if (worker == WorkerKind::Wipe) ShowCopyOnWriteWarning(state, path);
  StartWorker(state, worker);
  return true;
}

void GuiOperationLauncher::Cancelled(ListState& state, WorkerKind worker) {
  RefreshAfterEarlyStop(state, worker);
  if (worker == WorkerKind::Wipe) {
    // The cancelled file is gone all the same; the dialog stays until closed.
    m_taskbar.SetProgressState(TBPF_NOPROGRESS);
    return EndChain();
  }
  m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  CloseDialog(state);
  EndChain();
}

void GuiOperationLauncher::OnCryptFinished(ListState& state) {
  if (StartNextFile(state, WorkerKind::Crypt)) return;
  // The new files show in the other list.
  LastFileDone(state, m_host.otherList(state.list));
}

void GuiOperationLauncher::OnHashFinished(ListState& state, std::u16string_view digest) {
  state.dialog->FinishButtons();
  state.dialog->SetMainInstruction(res::LoadString(res::IDS_HASH_RESULT));
  state.dialog->SetContent(
      QString::fromUtf16(digest.data(), static_cast<qsizetype>(digest.size())));
  EndChain();
}

void GuiOperationLauncher::OnWipeFinished(ListState& state) {
  if (StartNextFile(state, WorkerKind::Wipe)) return;
  if (IsPlainList(state.list)) m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  if (m_pAlsoWiped) m_pAlsoWiped->Refresh();
  LastFileDone(state, state.list);
}

void GuiOperationLauncher::HoldWatches(panes::ShellListView* list, bool hold) {
  for (panes::ShellListView* each : {list, m_host.otherList ? m_host.otherList(list) : nullptr})
    if (each) each->Watch()->Hold(hold);
  m_held = hold ? list : nullptr;
}

void GuiOperationLauncher::SetBusy(bool busy) {
  m_busy = busy;
  if (m_host.busyChanged) m_host.busyChanged();
}

void GuiOperationLauncher::EndChain() {
  // The worker that reported last touches the context no more: the key goes
  // now, not when the user closes the dialog.
  m_operation->CloseCipherContext();
  m_pending.clear();
  m_pAlsoWiped = nullptr;
  if (m_held) HoldWatches(m_held, false);
  SetBusy(false);
}

}  // namespace operations
