// SPDX-License-Identifier: GPL-3.0-or-later
// Reading folders as the file system stores them: names stay bytes, so that
// names which are not valid UTF-8 survive unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

enum class EntryKind { Regular, Folder, Link, Other };

struct FolderEntryInfo {
  const char* name;
  EntryKind kind;
  bool linksToFolder;  // a symbolic link whose target is a folder
  std::int64_t size;
  std::int64_t modifiedMs;  // last change, milliseconds since the epoch
  std::uint64_t inode;      // the same file keeps it across a rename
};

// Calls visit for every entry of a folder but "." and "..". Entries that
// vanish while the folder is read are left out.
std::error_code ReadFolder(const char* path,
                           const std::function<void(const FolderEntryInfo&)>& visit);

// Reads a folder a part at a time, so that a folder of millions of entries
// can be read in steps, and the steps on another thread than the opening
// (one thread at a time).
class FolderCursor {
 public:
  explicit FolderCursor(const char* path);
  ~FolderCursor();
  FolderCursor(const FolderCursor&) = delete;
  FolderCursor& operator=(const FolderCursor&) = delete;

  // The kind the folder itself tells for a name, when it tells one.
  using Want = std::function<bool(const char* name, std::optional<EntryKind> kind)>;

  // Reads at most max entries more. Each entry that want accepts is
  // examined and passed to visit; one it turns down costs no further look
  // at the file. Returns false once the folder is read to its end or
  // reading failed (error() then says why).
  bool Read(std::size_t max, const Want& want,
            const std::function<void(const FolderEntryInfo&)>& visit);
  std::error_code error() const { return m_error; }
  bool AtEnd() const { return m_bAtEnd; }

 private:
  void* m_dir = nullptr;  // DIR*
  std::error_code m_error;
  bool m_bAtEnd = false;
};

// An absolute path as the file system reads it: the folder part with its
// symbolic links, "." and ".." resolved, the last element kept as named
// (a link there is not followed). Empty when the folder cannot be resolved.
std::string ResolveFolderPart(const std::string& path);

// Only the subfolders, symbolic links to folders included.
std::error_code ReadSubfolders(const char* path,
                               const std::function<void(const char* name)>& visit);

// Empty when path names an existing folder (following links).
std::error_code CheckFolder(const char* path);

// True when something exists under path (a dangling link counts).
bool EntryExists(const char* path);

// What path itself is, a symbolic link not followed; *linksToFolder tells
// whether a link's target is a folder.
std::error_code EntryKindAt(const char* path, EntryKind* kind, bool* linksToFolder);

// Whether path is the root of a mount of its own (a mounted file system,
// a bind mount of a folder or of a file) rather than part of the mount
// that holds its folder; a symbolic link itself never is. Told by the
// kernel's mark for a mount's root, or where that is not known by the mount
// ids, or at last the device numbers, of path and its folder. False when
// path cannot be examined.
bool IsMountPoint(const std::string& path);

// Whether path names the root folder "/" itself, however it is spelled
// ("/", "//", "/..", "/usr/..", a link to it).
bool IsRootFolder(const std::string& path);

// Removes a folder only when it is empty (ENOTEMPTY otherwise); never a
// file, whatever appeared under the name meanwhile.
std::error_code RemoveEmptyFolder(const char* path);

}  // namespace platform
