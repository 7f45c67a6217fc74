#include "operations/launcher.h"

#include <QApplication>
#include <QFile>

#include "engine/cipher_context.h"
#include "engine/failure.h"
#include "engine/file_names.h"
#include "operations/password_dlg.h"
#include "operations/taskbar_progress.h"
#include "operations/texts.h"
#include "panes/shell_list_ctrls.h"
#include "platform/crypto.h"
#include "platform/files.h"

namespace operations {

int g_nNextItem = 0;

namespace {

bool FileExists(const QByteArray& path) { return !path.isEmpty() && platform::PathExists(path.toStdString()); }

bool IsPlainList(const panes::ShellListView* list) {
  return qobject_cast<const panes::CShellListCtrlFiles*>(list) != nullptr;
}

// Opens the cipher context with the password's UTF-16LE bytes, wiping every
// copy of them afterwards.
bool OpenWithPassword(const QString& password) {
  QByteArray bytes(password.size() * 2, '\0');
  for (qsizetype i = 0; i < password.size(); ++i) {
    const char16_t unit = password.at(i).unicode();
    bytes[2 * i] = static_cast<char>(unit & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(unit >> 8);
  }
  const bool opened = OpenCipherContext(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size()), false);
  platform::Cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
  return opened;
}

}  // namespace

GuiOperationLauncher::GuiOperationLauncher(OperationHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
  g_pClipboard = &m_clipboard;
}

GuiOperationLauncher::~GuiOperationLauncher() {
  if (g_pClipboard == &m_clipboard) g_pClipboard = nullptr;
}

GuiOperationLauncher::ListState& GuiOperationLauncher::StateOf(panes::ShellListView& list) {
  ListState& state = m_states[&list];
  if (!state.list) {
    state.list = &list;
    state.dialog = std::make_unique<CTaskDlg>(list.window());
    state.dialog->setObjectName("ProgressTaskDialog");
    ListState* self = &state;
    state.target = std::make_unique<QtMessageTarget>(
        this, [this, self](std::uint32_t message, std::uintptr_t code, std::intptr_t value) {
          OnMessage(*self, message, code, value);
        });
    connect(&list, &QObject::destroyed, this, [this, key = &list] { m_states.erase(key); });
  }
  return state;
}

CTaskDlg& GuiOperationLauncher::TaskDlgOf(panes::ShellListView& list) { return *StateOf(list).dialog; }

QByteArray GuiOperationLauncher::FirstSelectedFile(panes::ShellListView& list) {
  // The files are taken as selected now: the list may be sorted or its
  // selection changed while the operation runs, and no file that was not
  // chosen may be touched.
  m_pending = list.GetSelectedPaths();
  g_nNextItem = 0;
  QByteArray path;
  if (!TakeNextFile(&path)) return {};
  return path;
}

bool GuiOperationLauncher::TakeNextFile(QByteArray* path) {
  // After a cancel no further file is started: removing files without a
  // dialog never looks at the flag itself.
  if (g_bCancel) return false;
  while (static_cast<std::size_t>(g_nNextItem) < m_pending.size()) {
    *path = m_pending[static_cast<std::size_t>(g_nNextItem++)];
    if (FileExists(*path)) return true;  // a file that vanished meanwhile is skipped
  }
  return false;
}

void GuiOperationLauncher::StartWorker(ListState& state, WorkerEntry worker) {
  OperationRecord& record = state.list->m_operationRecord;
  record.hWndNotify = state.target.get();
  if (!StartWorkerThread(worker, &record)) {
    ReportFailure(EAGAIN, "CreateThread");
    Failure(state, worker == WipeWorker);
  }
}

void GuiOperationLauncher::FillRecord(OperationRecord& record, const QByteArray& path, bool withTarget) {
  record.strSource = path.toStdString();
  if (!withTarget) return;
  record.strTarget = record.nOperation == OPERATION_ENCRYPT ? EncryptedFileName(record.strSource)
                                                            : DecryptedFileName(record.strSource);
}

void GuiOperationLauncher::StartFirstFile(ListState& state, const QByteArray& path, int operation,
                                          int passes, unsigned statusText, WorkerEntry worker) {
  state.dialog->SetupOperation(path, operation, operation == OPERATION_WIPE ? 1 : 0, passes);
  m_host.setInformation(res::LoadString(statusText));
  SetBusy(true);
  g_bCancel = false;
  StartWorker(state, worker);
}

void GuiOperationLauncher::CryptSelection(panes::ShellListView& list, std::int32_t operation) {
  g_bCancel = false;
  const QByteArray path = FirstSelectedFile(list);
  if (path.isEmpty()) return EndLaunch(list, true);

  CPasswordDlg password(list.window());
  password.nOperation = operation;
  if (password.exec() != QDialog::Accepted) return;
  const bool opened = OpenWithPassword(password.strPassword);
  password.WipePasswords();
  if (!opened) return;

  ListState& state = StateOf(list);
  list.m_operationRecord.nOperation = operation;
  FillRecord(list.m_operationRecord, path, true);
  StartFirstFile(state, path, operation, 0,
                 operation == OPERATION_ENCRYPT ? res::IDS_ENCRYPTING_FILE : res::IDS_DECRYPTING_FILE,
                 EncryptDecryptWorker);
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
  if (!OpenCipherContext(nullptr, 0, true)) return;

  ListState& state = StateOf(list);
  list.m_operationRecord.nOperation = OPERATION_HASH;
  FillRecord(list.m_operationRecord, path, false);
  StartFirstFile(state, path, OPERATION_HASH, 0, res::IDS_HASHING_FILE, HashWorker);
  RunDialog(state, true);
  EndLaunch(list, true);
}

void GuiOperationLauncher::WipeSelection(panes::ShellListView& list) {
  if (m_busy) return;
  g_bCancel = false;
  const QByteArray path = FirstSelectedFile(list);
  if (path.isEmpty()) return;
  const int mode = g_nWipingPasses;

  ListState& state = StateOf(list);
  FillRecord(list.m_operationRecord, path, false);
  StartFirstFile(state, path, OPERATION_WIPE, mode, res::IDS_WIPING_FILE, WipeWorker);
  // Removing files without overwriting shows no dialog: the files go one
  // after another while the window stays usable, its operations disabled.
  if (mode != 0) RunDialog(state, false);
  EndLaunch(list, false);
}

void GuiOperationLauncher::RunDialog(ListState& state, bool closesCipher) {
  const int result = state.dialog->DoModal(QApplication::activeWindow());
  if (result == IDCANCEL) {
    // The running worker stops at its next block and tidies up itself.
    g_bCancel = true;
    return;
  }
  TaskbarProgress::Instance().SetProgressState(TBPF_NOPROGRESS);
  if (closesCipher && !g_bCancel) CloseCipherContext();
}

void GuiOperationLauncher::EndLaunch(panes::ShellListView& list, bool giveFocus) {
  m_host.setInformation(QString());
  if (!giveFocus) return;
  list.setFocus();
  list.activateWindow();
}

void GuiOperationLauncher::OnMessage(ListState& state, std::uint32_t message, std::uintptr_t code,
                                     std::intptr_t value) {
  if (code == 0) return Progress(state, static_cast<int>(value));  // the same code for all three
  switch (message) {
    case WM_CRYPT_NOTIFY: return OnCryptNotify(state, code);
    case WM_HASH_NOTIFY: return OnHashNotify(state, code, value);
    case WM_WIPE_NOTIFY: return OnWipeNotify(state, code, value);
    default: return;
  }
}

void GuiOperationLauncher::Progress(ListState& state, int percent) {
  state.dialog->SetProgress(percent);
  TaskbarProgress::Instance().SetProgressValue(percent);
}

void GuiOperationLauncher::Failure(ListState& state, bool wipe) {
  if (wipe) state.list->Refresh();
  state.dialog->FinishButtons();
  state.dialog->SetProgressBarState(PBST_ERROR);
  TaskbarProgress::Instance().SetProgressState(TBPF_ERROR);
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

bool GuiOperationLauncher::StartNextFile(ListState& state, WorkerEntry worker) {
  QByteArray path;
  if (!TakeNextFile(&path)) return false;
  FillRecord(state.list->m_operationRecord, path, worker == EncryptDecryptWorker);
  state.dialog->SetupNextFile(path);
  StartWorker(state, worker);
  return true;
}

void GuiOperationLauncher::Cancelled(ListState& state) {
  TaskbarProgress::Instance().SetProgressState(TBPF_NOPROGRESS);
  CloseDialog(state);
  EndChain();
}

void GuiOperationLauncher::OnCryptNotify(ListState& state, std::uintptr_t code) {
  switch (code) {
    case CRYPT_FAILED: return Failure(state, false);
    case CRYPT_CANCELLED: return Cancelled(state);
    case CRYPT_FINISHED:
      if (StartNextFile(state, EncryptDecryptWorker)) return;
      // The new files show in the other list.
      return LastFileDone(state, m_host.otherList(state.list));
    default: return;
  }
}

void GuiOperationLauncher::OnHashNotify(ListState& state, std::uintptr_t code, std::intptr_t value) {
  switch (code) {
    case HASH_FAILED: return Failure(state, false);
    case HASH_CANCELLED: return Cancelled(state);
    case HASH_FINISHED:
      state.dialog->FinishButtons();
      state.dialog->SetMainInstruction(res::LoadString(res::IDS_HASH_RESULT));
      state.dialog->SetContent(QString::fromUtf16(reinterpret_cast<const char16_t*>(value)));
      return EndChain();
    default: return;
  }
}

void GuiOperationLauncher::OnWipeNotify(ListState& state, std::uintptr_t code, std::intptr_t value) {
  switch (code) {
    case WIPE_FAILED: return Failure(state, true);
    case WIPE_PASS:
      state.dialog->SetMainInstruction(
          FormatString(res::IDS_WIPING_PASS, static_cast<int>(value), static_cast<int>(g_nWipingPasses)));
      return;
    case WIPE_CANCELLED:
      state.list->Refresh();
      TaskbarProgress::Instance().SetProgressState(TBPF_NOPROGRESS);
      return EndChain();
    case WIPE_FINISHED:
      if (StartNextFile(state, WipeWorker)) return;
      if (IsPlainList(state.list)) TaskbarProgress::Instance().SetProgressState(TBPF_NOPROGRESS);
      return LastFileDone(state, state.list);
    default: return;
  }
}

void GuiOperationLauncher::SetBusy(bool busy) {
  m_busy = busy;
  if (m_host.busyChanged) m_host.busyChanged();
}

void GuiOperationLauncher::EndChain() {
  // The worker that reported last touches the context no more: the key goes
  // now, not when the user closes the dialog.
  CloseCipherContext();
  m_pending.clear();
  SetBusy(false);
}

}  // namespace operations
