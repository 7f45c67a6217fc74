#include "panes/shell_list_ctrls.h"

#include "resources/strings.h"

namespace panes {

bool HasEncryptedExtension(const QByteArray& name) {
  QByteArray extension = ShellListView::GetPathExtension(name);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const QByteArray encrypted = res::LoadString(res::IDS_ENCRYPTED_EXTENSION).toUtf8();
  return extension == encrypted;
}

bool CShellListCtrlFiles::IncludeItem(const FolderEntry& entry) const {
  return entry.kind == EntryKind::Regular && !HasEncryptedExtension(entry.name);
}

void CShellListCtrlFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) EncryptSelection();
}

bool CShellListCtrlEncryptedFiles::IncludeItem(const FolderEntry& entry) const {
  return entry.kind == EntryKind::Regular && HasEncryptedExtension(entry.name);
}

void CShellListCtrlEncryptedFiles::OnDoubleClick() {
  if (GetSelectedCount() != 0) DecryptSelection();
}

}  // namespace panes
