// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the four operations on a file list's selection and carries them
// from file to file as the workers report back.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/operation.h"
#include "operations/c_task_dlg.h"
#include "operations/copy_on_write.h"
#include "operations/qt_message_target.h"
#include "operations/taskbar_progress.h"
#include "operations/ui_bridge.h"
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
  // From the start of an operation until its last file has reported.
  bool IsBusy() const override { return m_busy; }

  // Shows failures in the error dialog; also for the window's own failures.
  const FailurePresenter& Presenter() const { return m_presenter; }
  // The running operation, or the last one; null before the first.
  Operation* CurrentOperation() const { return m_operation.get(); }
  void CancelOperation() override;
  const TaskbarProgress& Taskbar() const { return m_taskbar; }

  // The progress dialog of a list, created with its first use.
  CTaskDlg& TaskDlgOf(panes::ShellListView& list);

  // The pause before a finished state, for operations started from now on.
  void SetWorkerPause(int milliseconds) { m_nWorkerPauseMs = milliseconds; }
  // What tells whether overwriting a file can reach its old blocks; the
  // engine's answer unless replaced.
  void SetCopyOnWriteProbe(CopyOnWriteProbe probe) { m_copyOnWrite = std::move(probe); }

 private:
  struct ListState {
    panes::ShellListView* list = nullptr;
    std::unique_ptr<CTaskDlg> dialog;
    std::unique_ptr<QtMessageTarget> target;
  };

  ListState& StateOf(panes::ShellListView& list);
  // A fresh operation for a new run of files.
  Operation& NewOperation();
  void CryptSelection(panes::ShellListView& list, std::int32_t operation);
  // Takes the list's selected files for a new operation and returns the
  // first that exists; empty when none does.
  QByteArray FirstSelectedFile(panes::ShellListView& list);
  // The wipe of the files taken, after the question; refresh: a second list
  // whose files are among them.
  void WipeTakenFiles(panes::ShellListView& list, panes::ShellListView* alsoRefresh,
                      panes::WipeOrigin origin);
  // Takes the next of those files that exists; false when none is left.
  bool TakeNextFile(QByteArray* path);
  // Whether a file still waits after the one just taken.
  bool AnotherFileLeft() const;
  void FillRecord(OperationRecord& record, const QByteArray& path, bool withTarget) const;
  // The files of the running operation that still exist.
  std::vector<QByteArray> ExistingPendingFiles() const;
  // Tells the progress dialog whether a wipe can reach the file's old blocks.
  void ShowCopyOnWriteWarning(ListState& state, const QByteArray& path);
  // What the wipe question says about files whose old blocks an overwrite
  // cannot reach; empty when there are none.
  QString CopyOnWriteWarning(const std::vector<QByteArray>& files) const;
  // Prepares the dialog and the status bar and starts the first worker.
  void StartFirstFile(ListState& state, const QByteArray& path, int operation, int passes,
                      unsigned statusText, WorkerKind worker);
  void StartWorker(ListState& state, WorkerKind worker);
  // Waits in the progress dialog and acts on how it ended.
  void RunDialog(ListState& state, bool closesCipher);
  void EndLaunch(panes::ShellListView& list, bool giveFocus);

  void OnEvent(ListState& state, const WorkerEvent& event);
  void OnCryptFinished(ListState& state);
  void OnHashFinished(ListState& state, std::u16string_view digest);
  void OnWipeFinished(ListState& state);
  void Progress(ListState& state, int percent);
  void Failure(ListState& state, WorkerKind worker);
  void CloseDialog(ListState& state);
  // Starts the worker of the operation's next file; false when none is left.
  bool StartNextFile(ListState& state, WorkerKind worker);
  void Cancelled(ListState& state, WorkerKind worker);
  // After an operation that stopped early, the files made before it stopped
  // show in the other list.
  void RefreshAfterEarlyStop(ListState& state, WorkerKind worker);
  void LastFileDone(ListState& state, panes::ShellListView* listToRefresh);
  void SetBusy(bool busy);
  // The lists' own watch on their folder waits while the operation runs;
  // the operation refreshes them itself.
  void HoldWatches(panes::ShellListView* list, bool hold);
  void EndChain();

  OperationHost m_host;
  UiBridge m_bridge;
  FailurePresenter m_presenter;
  QtClipboard m_clipboard;
  TaskbarProgress m_taskbar;
  std::map<panes::ShellListView*, ListState> m_states;
  std::unique_ptr<Operation> m_operation;
  std::vector<QByteArray> m_pending;  // the files of the running operation, in list order
  int m_nNextItem = 0;                // the next of them still to be processed
  int m_nWorkerPauseMs = Operation::kDefaultWorkerPauseMs;
  CopyOnWriteProbe m_copyOnWrite = OverwriteMissesOldBlocks;
  bool m_busy = false;
  panes::ShellListView* m_held = nullptr;  // the list whose operation holds the watches
  // A second list that a running wipe takes files from, refreshed with the first.
  panes::ShellListView* m_pAlsoWiped = nullptr;
};

}  // namespace operations
