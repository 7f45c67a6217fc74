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
#include "operations/qt_message_target.h"
#include "panes/operation_launcher.h"

namespace panes {
class ShellListView;
}

namespace operations {

// The position of the next file still to be processed among the files the
// running operation was started on.
extern int g_nNextItem;

// What the launcher needs of the main window.
struct OperationHost {
  // Replaces the status bar's panes with a text; an empty text restores them.
  std::function<void(const QString&)> setInformation;
  // The list in the other row of the window.
  std::function<panes::ShellListView*(panes::ShellListView*)> otherList;
  // Called when an operation begins or ends, to update the commands.
  std::function<void()> busyChanged;
};

class GuiOperationLauncher : public QObject, public panes::OperationLauncher {
  Q_OBJECT
 public:
  explicit GuiOperationLauncher(OperationHost host, QObject* parent = nullptr);
  ~GuiOperationLauncher() override;

  void EncryptSelection(panes::ShellListView& list) override;
  void DecryptSelection(panes::ShellListView& list) override;
  void HashSelection(panes::ShellListView& list) override;
  void WipeSelection(panes::ShellListView& list) override;
  // From the start of an operation until its last file has reported.
  bool IsBusy() const override { return m_busy; }

  // The progress dialog of a list, created with its first use.
  CTaskDlg& TaskDlgOf(panes::ShellListView& list);

 private:
  struct ListState {
    panes::ShellListView* list = nullptr;
    std::unique_ptr<CTaskDlg> dialog;
    std::unique_ptr<QtMessageTarget> target;
  };

  ListState& StateOf(panes::ShellListView& list);
  void CryptSelection(panes::ShellListView& list, std::int32_t operation);
  // Takes the list's selected files for a new operation and returns the
  // first that exists; empty when none does.
  QByteArray FirstSelectedFile(panes::ShellListView& list);
  // Takes the next of those files that exists; false when none is left.
  bool TakeNextFile(QByteArray* path);
  static void FillRecord(OperationRecord& record, const QByteArray& path, bool withTarget);
  // Prepares the dialog and the status bar and starts the first worker.
  void StartFirstFile(ListState& state, const QByteArray& path, int operation, int passes,
                      unsigned statusText, WorkerEntry worker);
  void StartWorker(ListState& state, WorkerEntry worker);
  // Waits in the progress dialog and acts on how it ended.
  void RunDialog(ListState& state, bool closesCipher);
  void EndLaunch(panes::ShellListView& list, bool giveFocus);

  void OnMessage(ListState& state, std::uint32_t message, std::uintptr_t code, std::intptr_t value);
  void OnCryptNotify(ListState& state, std::uintptr_t code);
  void OnHashNotify(ListState& state, std::uintptr_t code, std::intptr_t value);
  void OnWipeNotify(ListState& state, std::uintptr_t code, std::intptr_t value);
  void Progress(ListState& state, int percent);
  void Failure(ListState& state, bool wipe);
  void CloseDialog(ListState& state);
  // Starts the worker of the operation's next file; false when none is left.
  bool StartNextFile(ListState& state, WorkerEntry worker);
  void Cancelled(ListState& state);
  void LastFileDone(ListState& state, panes::ShellListView* listToRefresh);
  void SetBusy(bool busy);
  void EndChain();

  OperationHost m_host;
  std::map<panes::ShellListView*, ListState> m_states;
  QtClipboard m_clipboard;
  std::vector<QByteArray> m_pending;  // the files of the running operation, in list order
  bool m_busy = false;
};

}  // namespace operations
