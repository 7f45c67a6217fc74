// Reading folders as the file system stores them: names stay bytes, so that
// names which are not valid UTF-8 survive unchanged.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class EntryKind { Regular, Folder, Link, Other };

struct FolderEntryInfo {
  const char* name;
  EntryKind kind;
  bool linksToFolder;  // a symbolic link whose target is a folder
  std::int64_t size;
  std::int64_t modifiedMs;  // last change, milliseconds since the epoch
};

// Calls visit for every entry of a folder but "." and "..". Entries that
// vanish while the folder is read are left out. Returns 0 or an errno value.
int ReadFolder(const char* path, const std::function<void(const FolderEntryInfo&)>& visit);

// Only the subfolders, symbolic links to folders included.
int ReadSubfolders(const char* path, const std::function<void(const char* name)>& visit);

// 0 when path names an existing folder (following links), else an errno value.
int CheckFolder(const char* path);

// True when something exists under path (a dangling link counts).
bool EntryExists(const char* path);

}  // namespace platform
