// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a folder as the file system stores it: names are kept as bytes,
// so that names which are not valid UTF-8 survive unchanged. Failures are
// errno values: the lists only ever meet those.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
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
  std::uint64_t inode = 0;      // kept by a rename
  QString display;              // the name as shown; made where the folder is read
};

// Which entries the file lists can ever show: regular files, the hidden
// ones only when asked for, and never this program's own unfinished files.
struct ListFilter {
  bool showHidden = false;
};

// Whether a name (with the kind the folder tells, if it tells one) may be
// shown at all; an entry turned down here is not examined further.
bool MayList(const ListFilter& filter, const char* name, std::optional<EntryKind> kind);

// Whether a name is one of the hidden files an operation writes into until
// it gives the file its name.
bool IsUnfinishedPart(const QByteArray& name);

// Which entries one list takes; a plain function, so that it can run on
// the thread that reads the folder.
using Admission = bool (*)(const FolderEntry& entry);

// Lists every entry of a folder but "." and "..". Returns 0 or an errno
// value; on failure the entries read so far are discarded.
int ReadFolder(const QByteArray& path, std::vector<FolderEntry>* entries);
// Only the entries the filter lets through.
int ReadFolder(const QByteArray& path, const ListFilter& filter, std::vector<FolderEntry>* entries);

// The entry as the lists keep it; display made from the name.
FolderEntry MakeEntry(const platform::FolderEntryInfo& info);

// Only the subfolders, symbolic links to folders included (no sizes or times).
int ReadSubfolders(const QByteArray& path, std::vector<QByteArray>* names);

// 0 when path names an existing folder (following links), else an errno value.
int CheckFolder(const QByteArray& path);

// True when something exists under path (a dangling link counts).
bool EntryExists(const QByteArray& path);

}  // namespace panes
