// Where a file list hands its four operations. The operations layer provides
// the launcher; without one the commands reach no one and do nothing.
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
  // Asks the running operation to stop after its current block.
  virtual void CancelOperation() {}
};

}  // namespace panes
