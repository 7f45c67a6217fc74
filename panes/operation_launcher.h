// SPDX-License-Identifier: GPL-3.0-or-later
// Where a file list hands its four operations. The operations layer provides
// the launcher; without one the commands reach no one and do nothing.
#pragma once

namespace panes {

class ShellListView;

// Where a wipe comes from: one of the window's own commands, or files handed
// over from outside (another start of the program, a file manager, a drop),
// or a mode picked in the Wipe drop-down with files selected. Only the
// first may go without a question when the user asked for none: picking a
// mode is not a wipe command, and handed-over files are always asked about.
enum class WipeOrigin { kWindow, kHandedOver, kModeChoice };

class OperationLauncher {
 public:
  virtual ~OperationLauncher() = default;
  virtual void EncryptSelection(ShellListView& list) = 0;
  virtual void DecryptSelection(ShellListView& list) = 0;
  virtual void HashSelection(ShellListView& list) = 0;
  // Asks before it wipes (see the wipe question), then wipes in the current mode.
  virtual void WipeSelection(ShellListView& list, WipeOrigin origin) = 0;
  // One wipe, after one question, of what is selected in both lists:
  // handed-over files can be plain and encrypted at once. The progress
  // dialog is list's.
  virtual void WipeBothSelections(ShellListView& list, ShellListView& other, WipeOrigin origin) = 0;
  // True while an operation runs; its commands stay disabled meanwhile.
  virtual bool IsBusy() const { return false; }
  // Asks the running operation to stop after its current block.
  virtual void CancelOperation() {}
};

}  // namespace panes
