// File access over POSIX. Every routine returns 0 or an errno value; none
// throws. Paths are byte strings as the file system stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kNoFile = -1;

// Opens an existing regular file for reading. Folders give EISDIR, other
// kinds of file EINVAL.
int OpenForReading(const std::string& path, int* fd);

// Opens an existing regular file for overwriting in place, never through a
// symbolic link (ELOOP). A file with further hard links is refused (EMLINK):
// overwriting it would destroy the data under its other names too.
int OpenForWiping(const std::string& path, int* fd);

// Gives the owner write permission if the file lacks it. Refuses symbolic
// links (ELOOP) and anything but regular files (EINVAL, EISDIR).
int MakeWritableForOwner(const std::string& path);

int FileSize(int fd, std::int64_t* size);

// The permission bits of an open file.
int FileMode(int fd, unsigned* mode);

// Closes fd if it is open and leaves it kNoFile.
int CloseFile(int* fd);

// Reads exactly size bytes at offset; a file that ends early gives ENODATA.
int ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset);
int WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset);

int SyncFile(int fd);

// Truncates the open file fd to length 0, then deletes it under path, but
// only while path still names that very file (ESTALE when it names another
// one now). *stage tells which half failed: 0 the truncation, 1 the deletion.
int TruncateAndDelete(int fd, const std::string& path, int* stage);

bool PathExists(const std::string& path);

// A new file that appears under its name only when it is complete.
//
// Create() fails with EEXIST if the name is taken; the data goes into a
// file without a name (or, where the file system cannot do that, a hidden
// name beside the target). Publish() syncs it and links it under the name,
// never replacing a file that appeared meanwhile (EEXIST). Until then,
// Abandon(), the destructor, a crash or a kill leave nothing under the name.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { Abandon(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // mode: the permission bits the file gets when it is published; until
  // then only its owner can read it.
  int Create(const std::string& path, unsigned mode);
  // Fails with ENOSPC when the file system has no room for size bytes.
  int Reserve(std::int64_t size);
  int Publish();
  void Abandon();

  int fd() const { return m_fd; }
  bool IsOpen() const { return m_fd != kNoFile; }

 private:
  int m_fd = kNoFile;
  unsigned m_mode = 0600;
  std::string m_path;
  std::string m_hiddenPath;  // set only when the file system lacks unnamed files
};

// Memory aligned to a page, for the wipe's write buffer.
void* AllocatePageAligned(std::size_t size);
void FreePageAligned(void* buffer);

void SleepMilliseconds(int milliseconds);

}  // namespace platform

namespace platform {

// The size of the file at path, or -1 when it cannot be read.
std::int64_t FileSizeAt(const std::string& path);

}  // namespace platform
