// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a folder as the file system stores it: names are kept as bytes,
// so that names which are not valid UTF-8 survive unchanged. Failures are
// errno values: the lists only ever meet those.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "platform/folders.h"

namespace panes {

using platform::EntryKind;

struct FolderEntry {
  QByteArray name;
  EntryKind kind = EntryKind::Other;
  bool linksToFolder = false;  // a symbolic link whose target is a folder
  std::int64_t size = 0;
  std::int64_t modifiedMs = 0;  // last change, milliseconds since the epoch
};

// Lists every entry of a folder but "." and "..". Returns 0 or an errno
// value; on failure the entries read so far are discarded.
int ReadFolder(const QByteArray& path, std::vector<FolderEntry>* entries);

// Only the subfolders, symbolic links to folders included (no sizes or times).
int ReadSubfolders(const QByteArray& path, std::vector<QByteArray>* names);

// 0 when path names an existing folder (following links), else an errno value.
int CheckFolder(const QByteArray& path);

// True when something exists under path (a dangling link counts).
bool EntryExists(const QByteArray& path);

}  // namespace panes
