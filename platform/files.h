// SPDX-License-Identifier: GPL-3.0-or-later
// File access over POSIX. Every routine returns an errno-based
// std::error_code (empty on success); none throws. Paths are byte strings as
// the file system stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

// A mode's permission bits, set-id and sticky bits included.
constexpr unsigned kPermissionBits = 07777;

// Owns an open file descriptor and closes it when it goes.
class FileDescriptor {
 public:
  static constexpr int kNone = -1;

  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return m_fd; }
  bool IsOpen() const { return m_fd != kNone; }
  // Gives up ownership without closing.
  int Release();
  // Closes the descriptor if it is open; harmless when repeated.
  std::error_code Close();

 private:
  int m_fd = kNone;
};

struct FileIdentity;

// Opens an existing regular file for reading. Folders give EISDIR, other
// kinds of file EINVAL. With identity, also tells what the opened file is
// (the same look at it that checks its kind).
std::error_code OpenForReading(const std::string& path, FileDescriptor* file,
                               FileIdentity* identity = nullptr);

// Empty when the file at path may be overwritten in place; looks and
// changes nothing. Refused: a symbolic link (ELOOP), also one named with a
// trailing slash; a folder (EISDIR); anything but a regular file (EINVAL); a
// file with further hard links (EMLINK): overwriting it would destroy the
// data under its other names too, and deleting one name would not remove it.
std::error_code CheckWipeable(const std::string& path);

// Opens an existing regular file for overwriting in place, never through a
// symbolic link (ELOOP). A file with further hard links is refused (EMLINK).
std::error_code OpenForWiping(const std::string& path, FileDescriptor* file);

// A permission change that can be undone.
struct ModeChange {
  bool changed = false;
  unsigned previous = 0;  // the permission bits before
  std::uint64_t device = 0, inode = 0;
};

// Gives the owner write permission if the file lacks it; *change records
// what was there before. Refuses symbolic links (ELOOP) and anything but
// regular files (EINVAL, EISDIR).
std::error_code MakeWritableForOwner(const std::string& path, ModeChange* change);

// Puts the permission bits back: through file when it is open, otherwise at
// path, but only while path still names the file that was changed.
std::error_code UndoModeChange(const ModeChange& change, const FileDescriptor& file,
                               const std::string& path);

// How many names the file at path has (a symbolic link's own count);
// 0 when it cannot be read.
std::uint64_t HardLinkCount(const std::string& path);

std::error_code FileSize(const FileDescriptor& file, std::int64_t* size);

// What tells whether a file changed: which file it is, its size, and when
// its contents and its inode last changed (the latter cannot be set back).
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  unsigned mode = 0;  // the permission bits
  bool operator==(const FileIdentity&) const = default;
};

std::error_code IdentifyFile(const FileDescriptor& file, FileIdentity* identity);
// The file the path names now, following symbolic links as opening does.
std::error_code IdentifyPath(const std::string& path, FileIdentity* identity);
// What the path names itself: a symbolic link, a socket, a file.
std::error_code IdentifyEntry(const std::string& path, FileIdentity* identity);

// Empty when the file at path may be removed from its folder by this
// process: write and search permission on the folder, and in a folder with
// the sticky bit, ownership of the file or of the folder (or the privilege
// to act as any owner). EACCES, EPERM or EROFS otherwise.
std::error_code CheckRemovable(const std::string& path);

// Empty when this process may open the file at path for reading, as far as
// its permissions tell (faccessat with the effective IDs); looks at nothing
// else and opens nothing. EACCES, ENOENT, … otherwise.
std::error_code CheckReadable(const std::string& path);

// Reads exactly size bytes at offset; a file that ends early gives ENODATA.
std::error_code ReadAt(const FileDescriptor& file, void* buffer, std::size_t size,
                       std::int64_t offset);
std::error_code WriteAt(const FileDescriptor& file, const void* buffer, std::size_t size,
                        std::int64_t offset);
// Reads up to size bytes at offset; *got < size only where the file ends.
// For files whose size tells nothing of their contents (those under /proc
// and /sys), and for reading past the size a file had when it was looked at.
std::error_code ReadUpTo(const FileDescriptor& file, void* buffer, std::size_t size,
                         std::int64_t offset, std::size_t* got);

// Sets when the file's contents last changed (nanoseconds since the
// epoch); the time of its last access stays.
std::error_code SetModifiedTime(const FileDescriptor& file, std::int64_t modifiedNs);

// Syncs the file's data to the disk (fdatasync).
std::error_code SyncFile(const FileDescriptor& file);
// Writes the file's data out to the disk and waits for it, without
// committing anything to the file system's journal: the next commit that
// covers the file makes it durable. Fails as SyncFile does.
std::error_code WriteOutFile(const FileDescriptor& file);

// Which half of TruncateAndDelete failed.
enum class DeleteStage { Truncate, Delete };

// Truncates the open file to length 0, then deletes it under path, but only
// while path still names that very file (ESTALE when it names another one
// now). *stage tells which half failed.
std::error_code TruncateAndDelete(const FileDescriptor& file, const std::string& path,
                                  DeleteStage* stage);

bool PathExists(const std::string& path);

// The size of the file at path, or -1 when it cannot be read.
std::int64_t FileSizeAt(const std::string& path);

// Memory aligned to a page, for the wipe's write buffer.
class PageAlignedBuffer {
 public:
  PageAlignedBuffer() = default;
  ~PageAlignedBuffer() { Free(); }
  PageAlignedBuffer(const PageAlignedBuffer&) = delete;
  PageAlignedBuffer& operator=(const PageAlignedBuffer&) = delete;

  // False when the memory cannot be had.
  bool Allocate(std::size_t size);
  void Free();
  std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  bool IsAllocated() const { return m_data != nullptr; }

 private:
  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};

void SleepMilliseconds(int milliseconds);

}  // namespace platform
