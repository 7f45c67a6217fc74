// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/launcher.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>

#include "engine/file_names.h"
#include "operations/error_dialog.h"
#include "operations/failure_words.h"
#include "operations/outcome_notice.h"
#include "operations/password_dlg.h"
#include "operations/run_texts.h"
#include "operations/wipe_question.h"
#include "panes/folder_watch.h"
#include "panes/shell_list_ctrls.h"
#include "platform/error.h"
#include "platform/files.h"
#include "resources/text_format.h"

namespace operations {
namespace {

bool IsPlainList(const panes::ShellListView* list) {
  return qobject_cast<const panes::CShellListCtrlFiles*>(list) != nullptr;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::u16string_view Utf16Of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

GuiOperationLauncher::GuiOperationLauncher(OperationHost host, QWidget* mainWindow, QObject* parent)
    : QObject(parent),
      m_host(std::move(host)),
      m_mainWindow(mainWindow),
      m_presenter(ErrorDialogPresenter(mainWindow)),
      m_clock(SteadySeconds),
      m_filePresenter(FileErrorDialogPresenter(mainWindow)),
      m_windowActive([] { return QApplication::activeWindow() != nullptr; }),
      m_events([this](const WorkerEvent& event) { OnEvent(event); }) {}

// The run goes first (a running worker stops at its next block and is
// joined; it never waits for this thread), then the queue it posted to.
GuiOperationLauncher::~GuiOperationLauncher() = default;

OperationRun& GuiOperationLauncher::NewRun(panes::ShellListView& list) {
  // A run ends with its final event; the next starts only after that, so
  // the old worker has nothing left to do and its thread ends at once.
  m_run.reset();
  auto operation = std::make_unique<Operation>(m_presenter);
  operation->SetWorkerPause(m_nWorkerPauseMs);
  operation->SetClipboard(&m_clipboard);
  m_run = std::make_unique<OperationRun>(std::move(operation));
  m_run->list = &list;
  m_run->dialog = &TaskDlgOf(list);
  m_run->Record().events = &m_events;
  return *m_run;
}

void GuiOperationLauncher::CancelOperation() {
  if (m_run) m_run->GetOperation().Cancel();
}

CTaskDlg& GuiOperationLauncher::TaskDlgOf(panes::ShellListView& list) {
  QPointer<CTaskDlg>& dialog = m_dialogs[&list];
  if (!dialog) {
    // Owned by the list's window, which it is shown over.
    dialog = new CTaskDlg(list.window());
    dialog->setObjectName("ProgressTaskDialog");
    connect(&list, &QObject::destroyed, this, [this, key = &list] { m_dialogs.erase(key); });
    connect(dialog.data(), &CTaskDlg::CancelRequested, this, [this] {
      if (m_run && m_busy) m_run->GetOperation().Cancel();
    });
  }
  return *dialog;
}

void GuiOperationLauncher::StartWorker() {
  if (!m_run->GetOperation().StartWorker(m_run->worker, &m_run->Record()))
    Failure({MakeFailureReport(platform::ErrnoError(EAGAIN), FailureSite::StartThread)});
}

void GuiOperationLauncher::ShowCopyOnWriteWarning(const QByteArray& path) {
  std::optional<CopyOnWriteNotice> notice;
  if (m_run->GetOperation().WipingPasses() > 0 && m_copyOnWrite) notice = m_copyOnWrite(path);
  m_run->dialog->SetCopyOnWriteWarning(notice ? notice->text : QString());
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
  return res::Format(res::text::kCopyOnWriteSome, fileSystems.join(QStringLiteral(", ")));
}

void GuiOperationLauncher::FillRecord(const QByteArray& path, bool withTarget) {
  OperationRecord& record = m_run->Record();
  record.strSource = path.toStdString();
  record.bLastFile = !m_run->AnotherFileLeft();
  if (!withTarget) return;
  record.strTarget = record.nOperation == OPERATION_ENCRYPT ? EncryptedFileName(record.strSource)
                                                            : DecryptedFileName(record.strSource);
}

void GuiOperationLauncher::StartFirstFile(const QByteArray& path, int operation, int passes,
                                          unsigned statusText, WorkerKind worker) {
  m_run->worker = worker;
  m_run->dialog->SetupOperation(path, operation, operation == OPERATION_WIPE ? 1 : 0, passes);
  BeginJob(operation);
  if (worker == WorkerKind::Wipe) ShowCopyOnWriteWarning(path);
  m_host.setInformation(res::LoadString(statusText));
  HoldWatches(m_run->list, true);
  SetBusy(true);
  m_started.start();
  m_run->GetOperation().ClearCancel();
  StartWorker();
}

void GuiOperationLauncher::CryptSelection(panes::ShellListView& list, std::int32_t operation) {
  OperationRun& run = NewRun(list);
  // The files are taken as selected now: the list may be sorted or its
  // selection changed while the operation runs, and no file that was not
  // chosen may be touched.
  run.TakeFiles(list.GetSelectedPaths());
  QByteArray path;
  if (!run.TakeNextFile(&path)) return EndLaunch(list, true);

  CPasswordDlg password(list.window());
  password.nOperation = operation;
  if (password.exec() != QDialog::Accepted) return;
  const bool opened = run.GetOperation().OpenCipherContext(Utf16Of(password.strPassword));
  password.WipePasswords();
  if (!opened) return;
  // Decrypting, each file says its format.
  if (operation == OPERATION_ENCRYPT) run.GetOperation().Context().writeFormat = password.nFormat;

  run.Record().nOperation = operation;
  FillRecord(path, true);
  StartFirstFile(
      path, operation, 0,
      operation == OPERATION_ENCRYPT ? res::IDS_ENCRYPTING_FILE : res::IDS_DECRYPTING_FILE,
      WorkerKind::Crypt);
  RunDialog(true);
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
  OperationRun& run = NewRun(list);
  if (!run.GetOperation().OpenCipherContextForHashing()) return;

  run.TakeFiles({path});
  QByteArray taken;
  run.TakeNextFile(&taken);
  run.Record().nOperation = OPERATION_HASH;
  FillRecord(path, false);
  StartFirstFile(path, OPERATION_HASH, 0, res::IDS_HASHING_FILE, WorkerKind::Hash);
  RunDialog(true);
  EndLaunch(list, true);
}

void GuiOperationLauncher::WipeSelection(panes::ShellListView& list, panes::WipeOrigin origin) {
  if (m_busy) return;
  NewRun(list).TakeFiles(list.GetSelectedPaths());
  WipeTakenFiles(list, nullptr, origin);
}

void GuiOperationLauncher::WipeBothSelections(panes::ShellListView& list,
                                              panes::ShellListView& other,
                                              panes::WipeOrigin origin) {
  if (m_busy) return;
  std::vector<QByteArray> files = list.GetSelectedPaths();
  const std::vector<QByteArray> more = other.GetSelectedPaths();
  files.insert(files.end(), more.begin(), more.end());
  NewRun(list).TakeFiles(std::move(files));
  WipeTakenFiles(list, more.empty() ? nullptr : &other, origin);
}

void GuiOperationLauncher::WipeTakenFiles(panes::ShellListView& list,
                                          panes::ShellListView* alsoWiped,
                                          panes::WipeOrigin origin) {
  OperationRun& run = *m_run;
  QByteArray path;
  if (!run.TakeNextFile(&path)) return;
  const int mode = m_host.wipingPasses ? m_host.wipingPasses() : Operation::kDefaultWipingPasses;
  run.GetOperation().SetWipingPasses(mode);

  // Nothing is destroyed without a question: the files as they are now,
  // the mode as it is now, and whether overwriting can reach their blocks.
  WipeQuestion question;
  question.paths = run.ExistingPendingFiles();
  question.passes = mode;
  question.origin = origin;
  if (mode > 0) question.copyOnWriteWarning = CopyOnWriteWarning(question.paths);
  if (!ConfirmWipe(list.window(), question) || question.paths.empty()) {
    run.DropFiles();
    return;
  }
  // Exactly the files the user was asked about: one that was missing then
  // and appears meanwhile is not wiped unasked.
  run.TakeFiles(question.paths);
  run.TakeNextFile(&path);

  run.alsoWiped = alsoWiped;
  FillRecord(path, false);
  StartFirstFile(path, OPERATION_WIPE, mode, res::IDS_WIPING_FILE, WorkerKind::Wipe);
  // Removing files without overwriting shows no dialog: the files go one
  // after another while the window stays usable, its operations disabled.
  if (mode != 0) RunDialog(false);
  EndLaunch(list, false);
}

void GuiOperationLauncher::RunDialog(bool closesCipher) {
  // The run may end (and a new one begin) while the dialog runs its loop.
  OperationRun* run = m_run.get();
  QPointer<CTaskDlg> dialog = run->dialog;
  const int result = dialog->DoModal(QApplication::activeWindow());
  if (m_run.get() != run) return;
  if (result == IDCANCEL) {
    // The running worker stops at its next block and tidies up itself.
    run->GetOperation().Cancel();
    return;
  }
  m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  if (closesCipher && !run->GetOperation().IsCancelled()) run->GetOperation().CloseCipherContext();
}

void GuiOperationLauncher::EndLaunch(panes::ShellListView& list, bool giveFocus) {
  m_host.setInformation(QString());
  if (!giveFocus) return;
  list.setFocus();
  list.activateWindow();
}

void GuiOperationLauncher::OnEvent(const WorkerEvent& event) {
  if (!m_run || !m_busy) return;  // nothing of a run that has ended is left to show
  // Taken before a next file's start replaces the record.
  const FailedFile file = CurrentFile();
  if (event.kind == WorkerEventKind::Finished) m_run->FileDone();
  switch (event.kind) {
    case WorkerEventKind::Progress:
      return Progress(event.percent);
    case WorkerEventKind::Pass:
      m_run->dialog->SetMainInstruction(
          res::Format(res::text::kWipingPass, event.pass, m_run->GetOperation().WipingPasses()));
      m_run->pass = event.pass;
      m_run->job.StartPass(event.pass, m_run->GetOperation().WipingPasses());
      // A pass starts from nothing; the last one's full bar is not this one's.
      return Progress(0);
    case WorkerEventKind::Writing:
      return OnWriting();
    case WorkerEventKind::Written:
      return OnWritten();
    case WorkerEventKind::Failed:
      return Failure(event.failures);
    case WorkerEventKind::Cancelled:
      Cancelled();
      break;
    case WorkerEventKind::Finished:
      m_run->job.FinishFile();
      switch (event.worker) {
        case WorkerKind::Crypt:
          OnCryptFinished();
          break;
        case WorkerKind::Hash:
          OnHashFinished(event.digest);
          break;
        case WorkerKind::Wipe:
          OnWipeFinished();
          break;
      }
      break;
  }
  // A file that could not be closed, after a file that went on or ended.
  ShowFailures(event.failures, file);
}

void GuiOperationLauncher::Progress(int percent) {
  m_run->percent = percent;
  m_run->job.SetPercent(percent);
  // A new file, and a wipe pass, are done only once they are on the disk.
  const std::int32_t operation = m_run->Record().nOperation;
  const bool waitsForDisk = operation == OPERATION_ENCRYPT || operation == OPERATION_DECRYPT ||
                            m_run->worker == WorkerKind::Wipe;
  if (waitsForDisk) percent = std::min(percent, kLastPercentBeforeDisk);
  m_run->dialog->SetProgress(percent);
  m_taskbar.SetProgressValue(percent);
  ShowJob();
}

void GuiOperationLauncher::BeginJob(int operation) {
  OperationRun& run = *m_run;
  std::vector<std::int64_t> sizes;
  sizes.reserve(run.Files().size());
  for (const QByteArray& file : run.Files())
    sizes.push_back(platform::FileSizeAt(file.toStdString()));
  run.job = job_progress::JobProgress(std::move(sizes));
  run.job.StartFile(run.CurrentIndex());
  run.startedAt = m_clock();
  run.pass = run.percent = 0;
  run.dialog->SetCancelKeepsOpen(run.worker == WorkerKind::Wipe);
  ShowJob();
  // Format 1 keeps no names: said once, before the first file.
  if (operation == OPERATION_ENCRYPT && run.GetOperation().Context().writeFormat == 1)
    run.dialog->SetOperationNote(NameChangeNote(run.Files()));
}

void GuiOperationLauncher::ShowJob(bool finished) {
  m_run->dialog->ShowJob(m_run->job, m_clock() - m_run->startedAt, finished);
}

void GuiOperationLauncher::OnWriting() { m_run->dialog->ShowWriting(); }

void GuiOperationLauncher::OnWritten() {
  const bool wipe = m_run->worker == WorkerKind::Wipe;
  if (!wipe) m_run->job.FinishFile();
  // The last file is on the disk under its name, or its last pass is: the
  // file goes in any case, and nothing is left to cancel.
  const bool lastStep = !wipe || m_run->pass == m_run->GetOperation().WipingPasses();
  if (lastStep && m_run->Record().bLastFile) m_run->dialog->EnableButton(IDCANCEL, false);
  m_run->dialog->SetProgress(100);
  m_taskbar.SetProgressValue(100);
  ShowJob();
}

void GuiOperationLauncher::ShowWhatWasDone() {
  ShowJob(true);
  // A wipe's record names no operation: its worker is the wipe's own.
  const std::int32_t operation =
      m_run->worker == WorkerKind::Wipe ? OPERATION_WIPE : m_run->Record().nOperation;
  if (operation != OPERATION_WIPE || !m_run->GetOperation().IsCancelled())
    return m_run->dialog->ShowDone(
        WhatWasDone(operation, static_cast<std::size_t>(m_run->FilesDone())));
  // Stopped between two files: the one before went all the way.
  m_run->dialog->ShowDone(res::LoadString(res::IDS_WIPE_CANCELLED));
  m_run->dialog->SetContent(WipeCancelledText(
      {}, 0, 0, 0, static_cast<std::size_t>(m_run->FilesDone()), m_run->FilesNotStarted()));
  m_run->dialog->SetFooterText(QString());
}

void GuiOperationLauncher::ShowWipeCancelled() {
  OperationRun& run = *m_run;
  run.dialog->ShowDone(res::LoadString(res::IDS_WIPE_CANCELLED));
  run.dialog->SetContent(WipeCancelledText(QByteArray::fromStdString(run.Record().strSource),
                                           run.pass, run.GetOperation().WipingPasses(), run.percent,
                                           static_cast<std::size_t>(run.FilesDone()),
                                           run.FilesNotStarted()));
  run.dialog->SetFooterText(QString());
  run.dialog->FinishButtons();
}

void GuiOperationLauncher::RefreshAfterEarlyStop() {
  switch (m_run->worker) {
    case WorkerKind::Wipe:
      m_run->list->Refresh();  // the files removed so far
      if (m_run->alsoWiped) m_run->alsoWiped->Refresh();
      break;
    case WorkerKind::Crypt:
      if (panes::ShellListView* other = m_host.otherList ? m_host.otherList(m_run->list) : nullptr)
        other->Refresh();  // the files made so far
      break;
    case WorkerKind::Hash:
      break;
  }
}

void GuiOperationLauncher::Failure(const std::vector<FailureReport>& failures) {
  RefreshAfterEarlyStop();
  m_run->dialog->FinishButtons();
  m_run->dialog->SetProgressBarState(PBST_ERROR);
  m_taskbar.SetProgressState(TBPF_ERROR);
  CloseDialog();
  // The first failure stops the batch; the user learns what became of the
  // files before and after it.
  const FailedFile file = CurrentFile();
  const QString outcome = BatchOutcomeText(file.operation, m_run->FileCount(), m_run->FilesDone(),
                                           ShortFileName(file.source));
  if (!failures.empty())
    NotifyIfAway(FailedNotice(file.operation, FailedFileText(file, failures.back()), outcome));
  // The run stays busy until the user has seen why it stopped: a hand-over
  // waiting for it starts after that, not under the error dialog.
  ShowFailures(failures, file, outcome);
  EndChain();
}

void GuiOperationLauncher::ShowFailures(const std::vector<FailureReport>& failures,
                                        const FailedFile& file, const QString& batchOutcome) {
  if (!m_filePresenter) return;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const bool last = i + 1 == failures.size();
    m_filePresenter(failures[i], FailureContext{file, last ? batchOutcome : QString()});
  }
}

FailedFile GuiOperationLauncher::CurrentFile() const {
  const OperationRecord& record = m_run->Record();
  return FailedFile{record.nOperation, record.strSource, record.strTarget};
}

void GuiOperationLauncher::NotifyIfAway(const DesktopNotice& notice) {
  if (!m_notifier || !m_started.isValid() || m_started.elapsed() < m_noticeAfterMs) return;
  if (m_windowActive && m_windowActive()) return;
  m_notifier->Notify(notice);
}

void GuiOperationLauncher::CloseDialog() {
  if (m_run->dialog && m_run->dialog->isVisible()) m_run->dialog->ClickButton(IDOK);
}

void GuiOperationLauncher::LastFileDone(panes::ShellListView* listToRefresh) {
  const FailedFile file = CurrentFile();
  NotifyIfAway(FinishedNotice(file.operation, m_run->FilesDone(), ShownFileName(file.source)));
  if (listToRefresh) listToRefresh->Refresh();
  ShowWhatWasDone();
  m_run->dialog->FinishButtons();
  if (m_run->dialog->GetVerificationCheckboxState()) CloseDialog();
  EndChain();
}

bool GuiOperationLauncher::StartNextFile() {
  QByteArray path;
  if (!m_run->TakeNextFile(&path)) return false;
  FillRecord(path, m_run->worker == WorkerKind::Crypt);
  m_run->dialog->SetupNextFile(path);
  m_run->job.StartFile(m_run->CurrentIndex());
  m_run->pass = m_run->percent = 0;
  ShowJob();
  if (m_run->worker == WorkerKind::Wipe) ShowCopyOnWriteWarning(path);
  StartWorker();
  return true;
}

void GuiOperationLauncher::Cancelled() {
  RefreshAfterEarlyStop();
  m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  // The cancelled file of a wipe is gone all the same; the dialog stays
  // until closed, and says how far the wipe got.
  if (m_run->worker == WorkerKind::Wipe)
    ShowWipeCancelled();
  else
    CloseDialog();
  EndChain();
}

void GuiOperationLauncher::OnCryptFinished() {
  if (StartNextFile()) return;
  // The new files show in the other list.
  LastFileDone(m_host.otherList ? m_host.otherList(m_run->list) : nullptr);
}

void GuiOperationLauncher::OnHashFinished(const std::u16string& digest) {
  NotifyIfAway(FinishedNotice(OPERATION_HASH, 1, ShownFileName(m_run->Record().strSource)));
  m_run->dialog->FinishButtons();
  m_run->dialog->SetMainInstruction(res::LoadString(res::IDS_HASH_RESULT));
  m_run->dialog->SetContent(
      QString::fromUtf16(digest.data(), static_cast<qsizetype>(digest.size())));
  EndChain();
}

void GuiOperationLauncher::OnWipeFinished() {
  if (StartNextFile()) return;
  if (IsPlainList(m_run->list)) m_taskbar.SetProgressState(TBPF_NOPROGRESS);
  if (m_run->alsoWiped) m_run->alsoWiped->Refresh();
  LastFileDone(m_run->list);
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
  m_run->GetOperation().CloseCipherContext();
  m_run->DropFiles();
  m_run->alsoWiped = nullptr;
  if (m_held) HoldWatches(m_held, false);
  SetBusy(false);
}

}  // namespace operations
