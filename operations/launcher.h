// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the four operations on a file list's selection and carries them
// from file to file as the workers report back.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/operation.h"
#include "operations/c_task_dlg.h"
#include "operations/copy_on_write.h"
#include "operations/desktop_notifier.h"
#include "operations/error_dialog.h"
#include "operations/operation_run.h"
#include "operations/qt_clipboard.h"
#include "operations/taskbar_progress.h"
#include "operations/worker_event_queue.h"
#include "panes/operation_launcher.h"

namespace panes {
class ShellListView;
}

namespace operations {

// What the launcher needs of the main window.
struct OperationHost {
  // Replaces the status bar's panes with a text; an empty text restores them.
  std::function<void(const QString&)> setInformation;
  // The list in the other row of the window.
  std::function<panes::ShellListView*(panes::ShellListView*)> otherList;
  // Called when an operation begins or ends, to update the commands.
  std::function<void()> busyChanged;
  // The wipe mode a wipe starts with; 3 passes when not given.
  std::function<int()> wipingPasses;
};

class GuiOperationLauncher : public QObject, public panes::OperationLauncher {
  Q_OBJECT
 public:
  // mainWindow: what the error dialog shows over.
  GuiOperationLauncher(OperationHost host, QWidget* mainWindow, QObject* parent = nullptr);
  ~GuiOperationLauncher() override;

  void EncryptSelection(panes::ShellListView& list) override;
  void DecryptSelection(panes::ShellListView& list) override;
  void HashSelection(panes::ShellListView& list) override;
  // Asks first (unless the user chose not to be asked about the window's
  // own wipes), then wipes in the current mode.
  void WipeSelection(panes::ShellListView& list, panes::WipeOrigin origin) override;
  void WipeBothSelections(panes::ShellListView& list, panes::ShellListView& other,
                          panes::WipeOrigin origin) override;
  // From the start of an operation until its last file's final event has
  // been handled, its failures shown included.
  bool IsBusy() const override { return m_busy; }

  // Shows failures in the error dialog; also for the window's own failures.
  const FailurePresenter& Presenter() const { return m_presenter; }
  // The running operation, or the last one; null before the first.
  Operation* CurrentOperation() const { return m_run ? &m_run->GetOperation() : nullptr; }
  void CancelOperation() override;
  const TaskbarProgress& Taskbar() const { return m_taskbar; }

  // The progress dialog of a list, created with its first use.
  CTaskDlg& TaskDlgOf(panes::ShellListView& list);

  // The pause before a finished state, for operations started from now on.
  void SetWorkerPause(int milliseconds) { m_nWorkerPauseMs = milliseconds; }
  // What tells whether overwriting a file can reach its old blocks; the
  // engine's answer unless replaced.
  void SetCopyOnWriteProbe(CopyOnWriteProbe probe) { m_copyOnWrite = std::move(probe); }
  // Seconds on a steady clock, which the time left is reckoned by; the
  // system's unless replaced.
  void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

  // An operation that ran this long and ends while no window of Lockwren is
  // active is told on the desktop.
  static constexpr int kNoticeAfterMs = 5000;
  void SetNoticeAfter(int milliseconds) { m_noticeAfterMs = milliseconds; }
  // Where those notices go: the desktop's notification service unless
  // replaced; null sends none.
  void SetNotifier(DesktopNotifier* notifier) { m_notifier = notifier; }
  // Whether the user is in Lockwren now; any of its windows being active
  // unless replaced.
  void SetWindowActiveProbe(std::function<bool()> probe) { m_windowActive = std::move(probe); }
  // Shows the failure of an operation's file; the error dialog unless replaced.
  void SetFileFailurePresenter(FileFailurePresenter presenter) {
    m_filePresenter = std::move(presenter);
  }

 private:
  // A fresh run for new files, with a fresh operation; only when no run is busy.
  OperationRun& NewRun(panes::ShellListView& list);
  void CryptSelection(panes::ShellListView& list, std::int32_t operation);
  // The wipe of the files taken, after the question; alsoWiped: a second
  // list whose files are among them.
  void WipeTakenFiles(panes::ShellListView& list, panes::ShellListView* alsoWiped,
                      panes::WipeOrigin origin);
  void FillRecord(const QByteArray& path, bool withTarget);
  // Tells the progress dialog whether a wipe can reach the file's old blocks.
  void ShowCopyOnWriteWarning(const QByteArray& path);
  // What the wipe question says about files whose old blocks an overwrite
  // cannot reach; empty when there are none.
  QString CopyOnWriteWarning(const std::vector<QByteArray>& files) const;
  // Prepares the dialog and the status bar and starts the first worker.
  void StartFirstFile(const QByteArray& path, int operation, int passes, unsigned statusText,
                      WorkerKind worker);
  void StartWorker();
  // Waits in the progress dialog and acts on how it ended.
  void RunDialog(bool closesCipher);
  void EndLaunch(panes::ShellListView& list, bool giveFocus);

  // The whole run in the progress dialog: its files and bytes, its time
  // left, a new file's trip to the disk, and what the run did in the end.
  void BeginJob(int operation);
  void ShowJob(bool finished = false);
  void OnWriting();
  void OnWritten();
  // What a finished run did ("3 files encrypted"), or how a stopped wipe ended.
  void ShowWhatWasDone();
  void ShowWipeCancelled();

  void OnEvent(const WorkerEvent& event);
  void OnCryptFinished();
  void OnHashFinished(const std::u16string& digest);
  void OnWipeFinished();
  void Progress(int percent);
  void Failure(const std::vector<FailureReport>& failures);
  void CloseDialog();
  // Starts the worker of the run's next file; false when none is left.
  bool StartNextFile();
  void Cancelled();
  // After an operation that stopped early, the files made before it stopped
  // show in the other list.
  void RefreshAfterEarlyStop();
  void LastFileDone(panes::ShellListView* listToRefresh);
  // The failures of a file; batchOutcome goes with the last of them.
  void ShowFailures(const std::vector<FailureReport>& failures, const FailedFile& file,
                    const QString& batchOutcome = {});
  // The file the run's worker has (or last had).
  FailedFile CurrentFile() const;
  // Tells the desktop how the operation ended, if it ran long and the user
  // is elsewhere.
  void NotifyIfAway(const DesktopNotice& notice);
  void SetBusy(bool busy);
  // The lists' own watch on their folder waits while the operation runs;
  // the operation refreshes them itself.
  void HoldWatches(panes::ShellListView* list, bool hold);
  void EndChain();

  OperationHost m_host;
  QWidget* m_mainWindow;
  FailurePresenter m_presenter;
  QtClipboard m_clipboard;
  TaskbarProgress m_taskbar;
  // One progress dialog per list, a child of its window, made with its first use.
  std::map<panes::ShellListView*, QPointer<CTaskDlg>> m_dialogs;
  int m_nWorkerPauseMs = Operation::kDefaultWorkerPauseMs;
  CopyOnWriteProbe m_copyOnWrite = OverwriteMissesOldBlocks;
  std::function<double()> m_clock;
  bool m_busy = false;
  FileFailurePresenter m_filePresenter;
  DesktopNotifier m_desktopNotifier;
  DesktopNotifier* m_notifier = &m_desktopNotifier;
  int m_noticeAfterMs = kNoticeAfterMs;
  std::function<bool()> m_windowActive;
  QElapsedTimer m_started;                 // since the operation's first file began
  panes::ShellListView* m_held = nullptr;  // the list whose operation holds the watches
  // Declared last, in this order: the run (and its worker) goes first, then
  // the queue its worker posted to.
  WorkerEventQueue m_events;
  std::unique_ptr<OperationRun> m_run;
};

}  // namespace operations
