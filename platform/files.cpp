// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/error.h"
#include "platform/fault_injection.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr unsigned kIdentityFields =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
// Smaller files are read in one go: telling the kernel to read ahead would
// be one more call for nothing.
constexpr std::int64_t kReadAheadWorthIt = std::int64_t{256} << 10;

FileIdentity IdentityOf(const struct statx& info) {
  FileIdentity identity;
  identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
  identity.inode = info.stx_ino;
  identity.size = static_cast<std::int64_t>(info.stx_size);
  identity.modifiedNs = info.stx_mtime.tv_sec * kNanosecondsPerSecond + info.stx_mtime.tv_nsec;
  identity.changedNs = info.stx_ctime.tv_sec * kNanosecondsPerSecond + info.stx_ctime.tv_nsec;
  identity.mode = info.stx_mode & kPermissionBits;
  return identity;
}

// The attributes as the file system has them now: network and FUSE file
// systems may otherwise answer from a cache that lags behind a recent
// write or rename, and a file would seem to change while nobody touched it.
std::error_code FreshIdentity(int dirfd, const char* path, int flags, FileIdentity* identity) {
  struct statx info {};
  if (statx(dirfd, path, flags | AT_STATX_FORCE_SYNC, kIdentityFields, &info) != 0)
    return LastError();
  *identity = IdentityOf(info);
  return {};
}

// Whether this process may act as the owner of any file (CAP_FOWNER).
bool MayActAsAnyOwner() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
  constexpr unsigned kBitsPerWord = 32;
  return (data[CAP_FOWNER / kBitsPerWord].effective & (1u << (CAP_FOWNER % kBitsPerWord))) != 0;
}

// Whether fd was non-blocking and is not any more: a call that said EAGAIN
// may then be tried again; otherwise EAGAIN is an answer.
bool ClearedNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// One look at the opened file: its kind, and what tells whether it changes.
// The attributes as they are now, not as a FUSE or network cache last saw
// them: the link count too (*links), for a file to be overwritten.
std::error_code RequireRegular(int fd, FileIdentity* identity, std::uint32_t* links) {
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, kIdentityFields | STATX_NLINK, &info) != 0)
    return LastError();
  if (S_ISDIR(info.stx_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.stx_mode)) return ErrnoError(EINVAL);
  if (identity) *identity = IdentityOf(info);
  if (links) *links = info.stx_nlink;
  return {};
}

std::error_code OpenRegular(const std::string& path, int flags, FileDescriptor* file,
                            FileIdentity* identity = nullptr, std::uint32_t* links = nullptr) {
  file->Close();
  // Non-blocking, so that a named pipe is refused instead of waiting for a writer.
  FileDescriptor opened(open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!opened.IsOpen()) return LastError();
  if (const std::error_code error = RequireRegular(opened.get(), identity, links)) return error;
  // O_NONBLOCK stays: on a regular file it changes nothing, and clearing it
  // would be one more call for every file. Should a file system ever answer
  // EAGAIN, ReadAt and WriteAt clear it then and try again.
  *file = std::move(opened);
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

std::error_code OpenForReading(const std::string& path, FileDescriptor* file,
                               FileIdentity* identity) {
  FileIdentity opened;
  const std::error_code error = OpenRegular(path, O_RDONLY, file, &opened);
  if (error) return error;
  if (opened.size > kReadAheadWorthIt) posix_fadvise(file->get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  if (identity) *identity = opened;
  return {};
}

std::error_code OpenForWiping(const std::string& path, FileDescriptor* file) {
  std::uint32_t links = 0;
  if (const std::error_code error = OpenRegular(path, O_WRONLY | O_NOFOLLOW, file, nullptr, &links))
    return error;
  if (links <= 1) return {};
  file->Close();
  return ErrnoError(EMLINK);
}

std::error_code CheckWipeable(const std::string& path) {
  // "link/" would name what the link points to.
  const std::string named(WithoutTrailingSlashes(path));
  struct statx info {};
  if (statx(AT_FDCWD, named.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
            STATX_TYPE | STATX_NLINK, &info) != 0)
    return LastError();
  if (S_ISLNK(info.stx_mode)) return ErrnoError(ELOOP);
  if (S_ISDIR(info.stx_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.stx_mode)) return ErrnoError(EINVAL);
  if (named.size() != path.size()) return ErrnoError(ENOTDIR);  // "file/", as the kernel reads it
  if (info.stx_nlink > 1) return ErrnoError(EMLINK);
  return {};
}

std::error_code MakeWritableForOwner(const std::string& path, ModeChange* change) {
  *change = ModeChange{};
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return LastError();
  if (S_ISLNK(info.st_mode)) return ErrnoError(ELOOP);
  if (S_ISDIR(info.st_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.st_mode)) return ErrnoError(EINVAL);
  if (info.st_mode & S_IWUSR) return {};
  const mode_t mode = (info.st_mode & kPermissionBits) | S_IWUSR;
  if (fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  *change = ModeChange{true, info.st_mode & kPermissionBits, info.st_dev, info.st_ino};
  return {};
}

std::error_code UndoModeChange(const ModeChange& change, const FileDescriptor& file,
                               const std::string& path) {
  if (!change.changed) return {};
  if (file.IsOpen())
    return fchmod(file.get(), change.previous) == 0 ? std::error_code() : LastError();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return LastError();
  if (info.st_dev != change.device || info.st_ino != change.inode) return ErrnoError(ESTALE);
  if (fchmodat(AT_FDCWD, path.c_str(), change.previous, AT_SYMLINK_NOFOLLOW) != 0)
    return LastError();
  return {};
}

std::uint64_t HardLinkCount(const std::string& path) {
  struct stat info {};
  const std::string named(WithoutTrailingSlashes(path));
  return lstat(named.c_str(), &info) == 0 ? info.st_nlink : 0;
}

std::error_code FileSize(const FileDescriptor& file, std::int64_t* size) {
  FileIdentity identity;
  if (const std::error_code error = IdentifyFile(file, &identity)) return error;
  *size = identity.size;
  return {};
}

std::error_code IdentifyFile(const FileDescriptor& file, FileIdentity* identity) {
  return FreshIdentity(file.get(), "", AT_EMPTY_PATH, identity);
}

std::error_code IdentifyPath(const std::string& path, FileIdentity* identity) {
  return FreshIdentity(AT_FDCWD, path.c_str(), 0, identity);
}

std::error_code IdentifyEntry(const std::string& path, FileIdentity* identity) {
  return FreshIdentity(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, identity);
}

std::error_code CheckRemovable(const std::string& path) {
  const std::string named(WithoutTrailingSlashes(path));
  const std::string folder(FolderOf(named));
  struct stat file {
  }, dir{};
  if (lstat(named.c_str(), &file) != 0 || stat(folder.c_str(), &dir) != 0) return LastError();
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return LastError();
  const uid_t self = geteuid();
  if ((dir.st_mode & S_ISVTX) && self != file.st_uid && self != dir.st_uid && !MayActAsAnyOwner())
    return ErrnoError(EPERM);
  return {};
}

std::error_code CheckReadable(const std::string& path) {
  return faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0 ? std::error_code() : LastError();
}

std::error_code ReadAt(const FileDescriptor& file, void* buffer, std::size_t size,
                       std::int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    std::size_t chunk = size;
    if (const int injected = InjectedFault(FaultSite::Read, &chunk)) return ErrnoError(injected);
    const ssize_t got = pread(file.get(), bytes, chunk, offset);
    if (got < 0) {
      if (errno == EINTR || (errno == EAGAIN && ClearedNonBlocking(file.get()))) continue;
      return LastError();
    }
    if (got == 0) return ErrnoError(ENODATA);  // the file became shorter
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return {};
}

std::error_code ReadUpTo(const FileDescriptor& file, void* buffer, std::size_t size,
                         std::int64_t offset, std::size_t* got) {
  auto* bytes = static_cast<char*>(buffer);
  *got = 0;
  while (*got < size) {
    std::size_t chunk = size - *got;
    if (const int injected = InjectedFault(FaultSite::Read, &chunk)) return ErrnoError(injected);
    const ssize_t read_now = pread(file.get(), bytes + *got, chunk, offset);
    if (read_now < 0) {
      if (errno == EINTR || (errno == EAGAIN && ClearedNonBlocking(file.get()))) continue;
      return LastError();
    }
    if (read_now == 0) break;
    *got += static_cast<std::size_t>(read_now);
    offset += read_now;
  }
  return {};
}

std::error_code WriteAt(const FileDescriptor& file, const void* buffer, std::size_t size,
                        std::int64_t offset) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    std::size_t chunk = size;
    if (const int injected = InjectedFault(FaultSite::Write, &chunk)) return ErrnoError(injected);
    const ssize_t put = pwrite(file.get(), bytes, chunk, offset);
    if (put < 0) {
      if (errno == EINTR || (errno == EAGAIN && ClearedNonBlocking(file.get()))) continue;
      return LastError();
    }
    if (put == 0) return ErrnoError(EIO);
    bytes += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return {};
}

std::error_code SetModifiedTime(const FileDescriptor& file, std::int64_t modifiedNs) {
  constexpr std::int64_t kNanoseconds = 1000000000;
  // Floor division: a time before the epoch has nanoseconds in [0, 1e9) too.
  std::int64_t seconds = modifiedNs / kNanoseconds, rest = modifiedNs % kNanoseconds;
  if (rest < 0) {
    rest += kNanoseconds;
    --seconds;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), rest}};
  return futimens(file.get(), times) == 0 ? std::error_code() : LastError();
}

std::error_code SyncFile(const FileDescriptor& file) {
  if (const int injected = InjectedFault(FaultSite::SyncFile)) return ErrnoError(injected);
  return Counted(FaultSite::SyncFile, fdatasync(file.get())) == 0 ? std::error_code() : LastError();
}

std::error_code WriteOutFile(const FileDescriptor& file) {
  if (const int injected = InjectedFault(FaultSite::SyncFile)) return ErrnoError(injected);
  constexpr unsigned kWriteAndWait =
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  return sync_file_range(file.get(), 0, 0, kWriteAndWait) == 0 ? std::error_code() : LastError();
}

std::error_code TruncateAndDelete(const FileDescriptor& file, const std::string& path,
                                  DeleteStage* stage) {
  *stage = DeleteStage::Truncate;
  if (ftruncate(file.get(), 0) != 0) return LastError();
  // A truncation that may not have reached the disk is reported, but the
  // file still goes: an emptied file left behind would help nobody.
  const std::error_code unsynced = SyncFile(file);
  *stage = DeleteStage::Delete;
  struct stat open {
  }, named{};
  if (fstat(file.get(), &open) != 0 || lstat(path.c_str(), &named) != 0) return LastError();
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return ErrnoError(ESTALE);
  if (unlink(path.c_str()) != 0) return LastError();
  if (unsynced) *stage = DeleteStage::Truncate;
  return unsynced;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::int64_t FileSizeAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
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
