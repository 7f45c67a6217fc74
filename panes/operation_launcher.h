// Where a file list hands its four operations. The operations layer installs
// its launcher at start-up; until then the commands reach no one and do nothing.
#pragma once

namespace panes {

class ShellListView;

class OperationLauncher {
 public:
  virtual ~OperationLauncher() = default;
  virtual void EncryptSelection(ShellListView& list) = 0;
  virtual void DecryptSelection(ShellListView& list) = 0;
  virtual void HashSelection(ShellListView& list) = 0;
  virtual void WipeSelection(ShellListView& list) = 0;
  // True while an operation runs; its commands stay disabled meanwhile.
  virtual bool IsBusy() const { return false; }
};

// The launcher in use, or null. Not owned.
void SetOperationLauncher(OperationLauncher* launcher);
OperationLauncher* GetOperationLauncher();

// True while an operation runs, so that no second one can start.
inline bool OperationRunning() {
  const OperationLauncher* launcher = GetOperationLauncher();
  return launcher && launcher->IsBusy();
}

}  // namespace panes
