// SPDX-License-Identifier: GPL-3.0-or-later
// The two file lists: plain files above, encrypted files below.
#pragma once

#include "panes/shell_list_view.h"

namespace panes {

// Every regular file that is not an encrypted file; a double-click encrypts
// the selection.
class CShellListCtrlFiles : public ShellListView {
  Q_OBJECT
 public:
  using ShellListView::ShellListView;
  Admission GetAdmission() const override;
  static bool Admits(const FolderEntry& entry);

 protected:
  void OnDoubleClick() override;
};

// Every regular file whose extension is ".lwx" in any letter case; a
// double-click decrypts the selection.
class CShellListCtrlEncryptedFiles : public ShellListView {
  Q_OBJECT
 public:
  using ShellListView::ShellListView;
  Admission GetAdmission() const override;
  static bool Admits(const FolderEntry& entry);

 protected:
  void OnDoubleClick() override;
};

}  // namespace panes
