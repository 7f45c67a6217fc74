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
#include <utility>

#include "platform/error.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr unsigned kPermissionBits = 07777;
constexpr unsigned kOwnerOnly = 0600;
// How many hidden names are tried before giving up on a crowded folder.
constexpr int kHiddenNameAttempts = 100;

std::error_code SyncFolderOf(const std::string& path) {
  const std::string folder(FolderOf(path));
  FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return LastError();
  // Some file systems cannot sync a folder; they say EINVAL.
  if (fsync(dir.get()) != 0 && errno != EINVAL) return LastError();
  return {};
}

std::error_code RequireRegular(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return LastError();
  if (S_ISDIR(info.st_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.st_mode)) return ErrnoError(EINVAL);
  return {};
}

std::error_code OpenRegular(const std::string& path, int flags, FileDescriptor* file) {
  file->Close();
  // Non-blocking, so that a named pipe is refused instead of waiting for a writer.
  FileDescriptor opened(open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!opened.IsOpen()) return LastError();
  if (const std::error_code error = RequireRegular(opened.get())) return error;
  fcntl(opened.get(), F_SETFL, fcntl(opened.get(), F_GETFL) & ~O_NONBLOCK);
  *file = std::move(opened);
  return {};
}

std::error_code LinkNoReplace(const std::string& from, const std::string& to) {
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // File systems without renameat2: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return LastError();
  unlink(from.c_str());
  return {};
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() { return std::exchange(m_fd, kNone); }

std::error_code FileDescriptor::Close() {
  if (m_fd == kNone) return {};
  const int result = close(std::exchange(m_fd, kNone));
  // After EINTR the descriptor is gone all the same on Linux.
  return result == 0 || errno == EINTR ? std::error_code() : LastError();
}

std::error_code OpenForReading(const std::string& path, FileDescriptor* file) {
  const std::error_code error = OpenRegular(path, O_RDONLY, file);
  if (!error) posix_fadvise(file->get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return error;
}

std::error_code OpenForWiping(const std::string& path, FileDescriptor* file) {
  if (const std::error_code error = OpenRegular(path, O_WRONLY | O_NOFOLLOW, file)) return error;
  struct stat info {};
  const std::error_code error = fstat(file->get(), &info) != 0 ? LastError()
                                : info.st_nlink > 1            ? ErrnoError(EMLINK)
                                                               : std::error_code();
  if (error) file->Close();
  return error;
}

std::error_code MakeWritableForOwner(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return LastError();
  if (S_ISLNK(info.st_mode)) return ErrnoError(ELOOP);
  if (S_ISDIR(info.st_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.st_mode)) return ErrnoError(EINVAL);
  if (info.st_mode & S_IWUSR) return {};
  const mode_t mode = (info.st_mode & kPermissionBits) | S_IWUSR;
  if (fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  return {};
}

std::error_code FileSize(const FileDescriptor& file, std::int64_t* size) {
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return LastError();
  *size = info.st_size;
  return {};
}

std::error_code FileMode(const FileDescriptor& file, unsigned* mode) {
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return LastError();
  *mode = info.st_mode & kPermissionBits;
  return {};
}

std::error_code ReadAt(const FileDescriptor& file, void* buffer, std::size_t size,
                       std::int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = pread(file.get(), bytes, size, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) return ErrnoError(ENODATA);  // the file became shorter
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return {};
}

std::error_code WriteAt(const FileDescriptor& file, const void* buffer, std::size_t size,
                        std::int64_t offset) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t put = pwrite(file.get(), bytes, size, offset);
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (put == 0) return ErrnoError(EIO);
    bytes += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return {};
}

std::error_code SyncFile(const FileDescriptor& file) {
  return fdatasync(file.get()) == 0 ? std::error_code() : LastError();
}

std::error_code TruncateAndDelete(const FileDescriptor& file, const std::string& path,
                                  DeleteStage* stage) {
  *stage = DeleteStage::Truncate;
  if (ftruncate(file.get(), 0) != 0 || fdatasync(file.get()) != 0) return LastError();
  *stage = DeleteStage::Delete;
  struct stat open {
  }, named{};
  if (fstat(file.get(), &open) != 0 || lstat(path.c_str(), &named) != 0) return LastError();
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return ErrnoError(ESTALE);
  return unlink(path.c_str()) == 0 ? std::error_code() : LastError();
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::int64_t FileSizeAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::error_code NewFile::Create(const std::string& path, unsigned mode) {
  Abandon();
  if (PathExists(path)) return ErrnoError(EEXIST);
  const std::string folder(FolderOf(path));
  m_file = FileDescriptor(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnerOnly));
  if (!m_file.IsOpen()) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return ErrnoError(error);
    // No unnamed files here: use a hidden name in the same folder instead.
    std::random_device random;
    for (int attempt = 0; attempt < kHiddenNameAttempts && !m_file.IsOpen(); ++attempt) {
      m_hiddenPath = JoinPath(folder, ".lockwren-" + std::to_string(random()) + ".part");
      m_file = FileDescriptor(open(m_hiddenPath.c_str(),
                                   O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly));
      if (!m_file.IsOpen() && errno != EEXIST) break;
    }
    if (!m_file.IsOpen()) {
      const std::error_code failure = LastError();
      m_hiddenPath.clear();
      return failure;
    }
  }
  m_path = path;
  m_mode = mode & kPermissionBits;
  return {};
}

std::error_code NewFile::Reserve(std::int64_t size) {
  // Allocating the space up front would cost a pass over memory on tmpfs;
  // asking for the free space finds a disk that is too full just as early.
  // A disk that fills up meanwhile still shows when writing.
  struct statvfs space {};
  if (fstatvfs(m_file.get(), &space) != 0) return {};
  const auto available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  return size > 0 && static_cast<std::uint64_t>(size) > available ? ErrnoError(ENOSPC)
                                                                  : std::error_code();
}

std::error_code NewFile::Publish() {
  if (!m_file.IsOpen()) return ErrnoError(EBADF);
  if (fchmod(m_file.get(), m_mode) != 0 || fdatasync(m_file.get()) != 0) return LastError();
  if (!m_hiddenPath.empty()) {
    if (const std::error_code error = LinkNoReplace(m_hiddenPath, m_path)) return error;
    m_hiddenPath.clear();
  } else {
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Without /proc, linking by descriptor is the other way in.
      if (errno != ENOENT) return LastError();
      if (linkat(m_file.get(), "", AT_FDCWD, m_path.c_str(), AT_EMPTY_PATH) != 0)
        return LastError();
    }
  }
  m_file.Close();
  return SyncFolderOf(m_path);
}

void NewFile::Abandon() {
  m_file.Close();
  if (!m_hiddenPath.empty()) unlink(m_hiddenPath.c_str());
  m_hiddenPath.clear();
}

bool PageAlignedBuffer::Allocate(std::size_t size) {
  Free();
  void* buffer = nullptr;
  const long page = sysconf(_SC_PAGESIZE);
  constexpr std::size_t kUsualPage = 4096;
  if (posix_memalign(&buffer, page > 0 ? static_cast<std::size_t>(page) : kUsualPage, size) != 0)
    return false;
  m_data = static_cast<std::uint8_t*>(buffer);
  m_size = size;
  return true;
}

void PageAlignedBuffer::Free() {
  std::free(m_data);
  m_data = nullptr;
  m_size = 0;
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
