// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/path_bytes.h"

#include <string>

#include "platform/paths.h"

namespace panes {

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
  return Bytes(platform::JoinPath(ByteView(folder), ByteView(name)));
}

QByteArray ParentPath(const QByteArray& path) {
  if (!path.contains('/')) return {};
  return Bytes(platform::FolderOf(ByteView(path)));
}

QByteArray NameOfPath(const QByteArray& path) { return Bytes(platform::NameOf(ByteView(path))); }

}  // namespace panes
