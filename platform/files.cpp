#include "platform/files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int SyncFolderOf(const std::string& path) {
  const int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int result = fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
  close(dir);
  return result;
}

int RequireRegular(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  return 0;
}

int OpenRegular(const std::string& path, int flags, int* fd) {
  *fd = kNoFile;
  // Non-blocking, so that a named pipe is refused instead of waiting for a writer.
  const int opened = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (opened < 0) return errno;
  if (const int error = RequireRegular(opened)) {
    close(opened);
    return error;
  }
  fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  *fd = opened;
  return 0;
}

int LinkNoReplace(const std::string& from, const std::string& to) {
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without renameat2: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

int OpenForReading(const std::string& path, int* fd) {
  const int error = OpenRegular(path, O_RDONLY, fd);
  if (!error) posix_fadvise(*fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return error;
}

int OpenForWiping(const std::string& path, int* fd) {
  if (const int error = OpenRegular(path, O_WRONLY | O_NOFOLLOW, fd)) return error;
  struct stat info {};
  const int error = fstat(*fd, &info) != 0 ? errno : info.st_nlink > 1 ? EMLINK : 0;
  if (error) CloseFile(fd);
  return error;
}

int MakeWritableForOwner(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno;
  if (S_ISLNK(info.st_mode)) return ELOOP;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (info.st_mode & S_IWUSR) return 0;
  const mode_t mode = (info.st_mode & 07777) | S_IWUSR;
  if (fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return 0;
}

int FileSize(int fd, std::int64_t* size) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  *size = info.st_size;
  return 0;
}

int FileMode(int fd, unsigned* mode) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  *mode = info.st_mode & 07777;
  return 0;
}

int CloseFile(int* fd) {
  if (*fd == kNoFile) return 0;
  const int result = close(*fd) == 0 ? 0 : errno;
  *fd = kNoFile;
  return result == EINTR ? 0 : result;
}

int ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return ENODATA;  // the file became shorter
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return 0;
}

int WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t put = pwrite(fd, bytes, size, offset);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    bytes += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return 0;
}

int SyncFile(int fd) { return fdatasync(fd) == 0 ? 0 : errno; }

int TruncateAndDelete(int fd, const std::string& path, int* stage) {
  *stage = 0;
  if (ftruncate(fd, 0) != 0 || fdatasync(fd) != 0) return errno;
  *stage = 1;
  struct stat open {}, named {};
  if (fstat(fd, &open) != 0 || lstat(path.c_str(), &named) != 0) return errno;
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return ESTALE;
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

int NewFile::Create(const std::string& path, unsigned mode) {
  Abandon();
  if (PathExists(path)) return EEXIST;
  const std::string folder = FolderOf(path);
  m_fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
      m_fd = kNoFile;
      return error;
    }
    // No unnamed files here: use a hidden name in the same folder instead.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
      m_hiddenPath = folder + "/.lockwren-" + std::to_string(random()) + ".part";
      m_fd = open(m_hiddenPath.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
      const int failure = errno;
      m_fd = kNoFile;
      m_hiddenPath.clear();
      return failure;
    }
  }
  m_path = path;
  m_mode = mode & 07777;
  return 0;
}

int NewFile::Reserve(std::int64_t size) {
  // Allocating the space up front would cost a pass over memory on tmpfs;
  // asking for the free space finds a disk that is too full just as early.
  // A disk that fills up meanwhile still shows when writing.
  struct statvfs space {};
  if (fstatvfs(m_fd, &space) != 0) return 0;
  const auto available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  return size > 0 && static_cast<std::uint64_t>(size) > available ? ENOSPC : 0;
}

int NewFile::Publish() {
  if (m_fd == kNoFile) return EBADF;
  if (fchmod(m_fd, m_mode) != 0 || fdatasync(m_fd) != 0) return errno;
  if (!m_hiddenPath.empty()) {
    if (const int error = LinkNoReplace(m_hiddenPath, m_path)) return error;
    m_hiddenPath.clear();
  } else {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Without /proc, linking by descriptor is the other way in.
      if (errno != ENOENT) return errno;
      if (linkat(m_fd, "", AT_FDCWD, m_path.c_str(), AT_EMPTY_PATH) != 0) return errno;
    }
  }
  close(m_fd);
  m_fd = kNoFile;
  return SyncFolderOf(m_path);
}

void NewFile::Abandon() {
  if (m_fd != kNoFile) close(m_fd);
  m_fd = kNoFile;
  if (!m_hiddenPath.empty()) unlink(m_hiddenPath.c_str());
  m_hiddenPath.clear();
}

void* AllocatePageAligned(std::size_t size) {
  void* buffer = nullptr;
  const long page = sysconf(_SC_PAGESIZE);
  if (posix_memalign(&buffer, page > 0 ? static_cast<std::size_t>(page) : 4096, size) != 0)
    return nullptr;
  return buffer;
}

void FreePageAligned(void* buffer) { std::free(buffer); }

void SleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform

namespace platform {

std::int64_t FileSizeAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

}  // namespace platform
