// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_list_ctrls.h"

#include "engine/file_names.h"

namespace panes {

Admission CShellListCtrlFiles::GetAdmission() const { return &Admits; }

bool CShellListCtrlFiles::Admits(const FolderEntry& entry) {
  return entry.kind == EntryKind::Regular && !IsUnfinishedPart(entry.name) &&
         !::HasEncryptedExtension(ByteView(entry.name));
}

void CShellListCtrlFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) EncryptSelection();
}

Admission CShellListCtrlEncryptedFiles::GetAdmission() const { return &Admits; }

bool CShellListCtrlEncryptedFiles::Admits(const FolderEntry& entry) {
  return entry.kind == EntryKind::Regular && ::HasEncryptedExtension(ByteView(entry.name));
}

void CShellListCtrlEncryptedFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) DecryptSelection();
}

}  // namespace panes
