// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_list_ctrls.h"

#include "engine/file_names.h"

namespace panes {

bool CShellListCtrlFiles::IncludeItem(const FolderEntry& entry) const {
  return entry.kind == EntryKind::Regular && !::HasEncryptedExtension(ByteView(entry.name));
}

void CShellListCtrlFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) EncryptSelection();
}

bool CShellListCtrlEncryptedFiles::IncludeItem(const FolderEntry& entry) const {
  return entry.kind == EntryKind::Regular && ::HasEncryptedExtension(ByteView(entry.name));
}

void CShellListCtrlEncryptedFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) DecryptSelection();
}

}  // namespace panes
