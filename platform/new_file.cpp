// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/error.h"
#include "platform/fault_injection.h"
#include "platform/journal.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr unsigned kAccessBits = 0777;  // read, write and run, for all three
constexpr unsigned kOwnerOnly = 0600;
// How many hidden names are tried before giving up on a crowded folder.
constexpr int kHiddenNameAttempts = 100;

std::error_code LinkNoReplace(const std::string& from, const std::string& to) {
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // File systems without renameat2: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return LastError();
  unlink(from.c_str());
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock that tells other operations the hidden file is in use.
// File systems without locks cannot tell them anything: those also never
// remove a file they cannot lock.
bool LockExclusively(int fd, bool wait) {
  for (;;) {
    if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool IsHiddenPartName(std::string_view name) {
  const std::string_view prefix(kHiddenPartPrefix), suffix(kHiddenPartSuffix);
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  const std::string_view number =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (const char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

namespace {

// Removes one hidden part of the open folder dir, if nobody holds it locked.
bool RemoveIfAbandoned(int dir, const char* name) {
  if (!IsHiddenPartName(name)) return false;
  const FileDescriptor part(
      openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!part.IsOpen() || !LockExclusively(part.get(), false)) return false;  // in use
  struct stat open {
  }, named{};
  if (fstat(part.get(), &open) != 0 || !S_ISREG(open.st_mode) ||
      fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(open, named))
    return false;
  return unlinkat(dir, name, 0) == 0;
}

}  // namespace

int RemoveAbandonedParts(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return 0;
  const int dir = dirfd(listing);
  int removed = 0;
  while (const dirent* entry = readdir(listing))
    if (RemoveIfAbandoned(dir, entry->d_name)) ++removed;
  closedir(listing);
  return removed;
}

int RemoveAbandonedParts(const std::string& folder, const std::vector<std::string>& names) {
  const FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return 0;
  int removed = 0;
  for (const std::string& name : names)
    if (name.find('/') == std::string::npos && RemoveIfAbandoned(dir.get(), name.c_str()))
      ++removed;
  return removed;
}

unsigned ProcessUmask() {
  // Reading it from /proc leaves it alone; setting it to learn it would
  // race with other threads creating files.
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return mask & kAccessBits;
  }
  const mode_t mask = umask(0);
  umask(mask);
  return mask & kAccessBits;
}

std::error_code NewFile::OpenFolder(const std::string& path) {
  const std::string_view name = NameOf(path);
  if (name.empty()) return ErrnoError(EINVAL);
  if (path.size() >= PATH_MAX) return ErrnoError(ENAMETOOLONG);
  const std::string folder(FolderOf(path));
  m_folder = FileDescriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!m_folder.IsOpen()) return LastError();
  // One look at the file system tells the longest name, the free space and
  // how its commits work.
  struct statfs limits {};
  if (fstatfs(m_folder.get(), &limits) == 0) {
    if (limits.f_namelen > 0 && name.size() > static_cast<std::size_t>(limits.f_namelen))
      return ErrnoError(ENAMETOOLONG);
    const auto unit =
        static_cast<std::uint64_t>(limits.f_frsize > 0 ? limits.f_frsize : limits.f_bsize);
    m_available = static_cast<std::uint64_t>(limits.f_bavail) * unit;
    std::uint64_t id = 0;
    static_assert(sizeof id == sizeof limits.f_fsid);
    std::memcpy(&id, &limits.f_fsid, sizeof id);
    m_commitsInOrder = CommitsInOrder(m_folder.get(), limits.f_type, id);
  } else {
    m_available = UINT64_MAX;  // unknown: writing tells
    m_commitsInOrder = false;
  }
  struct stat taken {};
  if (fstatat(m_folder.get(), std::string(name).c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
    return ErrnoError(EEXIST);
  return errno == ENOENT ? std::error_code() : LastError();
}

std::error_code NewFile::Create(const std::string& path, unsigned sourceMode) {
  Abandon();
  if (const std::error_code error = OpenFolder(path)) {
    m_folder.Close();
    return error;
  }
  int error = InjectedFault(FaultSite::UnnamedFile);
  if (!error) {
    // Its final permissions at once (the umask applies as for any new
    // file): no file without a name can be opened by anybody else.
    m_file = FileDescriptor(
        openat(m_folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, sourceMode & kAccessBits));
    if (!m_file.IsOpen()) error = errno;
  }
  if (error) {
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
      m_folder.Close();
      return ErrnoError(error);
    }
    // No unnamed files here: use a hidden name in the same folder instead.
    m_mode = sourceMode & kAccessBits & ~ProcessUmask();
    if (const std::error_code failure = CreateHidden(std::string(FolderOf(path)))) {
      m_folder.Close();
      return failure;
    }
  }
  m_path = path;
  m_name = NameOf(path);
  return {};
}

std::error_code NewFile::CreateHidden(const std::string& folder) {
  RemoveAbandonedParts(folder);
  std::random_device random;
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    std::string hidden =
        JoinPath(folder, kHiddenPartPrefix + std::to_string(random()) + kHiddenPartSuffix);
    struct stat taken {};
    if (lstat(hidden.c_str(), &taken) == 0) continue;
    // Registered before the file exists: a signal delivered as the file is
    // created (at the return from open, say) must find it registered.
    m_pending.Remember(hidden.c_str());
    FileDescriptor file(
        open(hidden.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly));
    if (!file.IsOpen()) {
      const int error = errno;
      m_pending.Forget();
      if (error == EEXIST) continue;
      return ErrnoError(error);
    }
    LockExclusively(file.get(), true);
    // Another operation may have taken it for abandoned between its
    // creation and the lock; then it is gone, and another name is tried.
    struct stat open {
    }, named{};
    if (fstat(file.get(), &open) == 0 && lstat(hidden.c_str(), &named) == 0 &&
        SameFile(open, named)) {
      m_file = std::move(file);
      m_hiddenPath = std::move(hidden);
      return {};
    }
    m_pending.Forget();
  }
  return ErrnoError(EEXIST);
}

std::error_code NewFile::Reserve(std::int64_t size) {
  // Allocating the space up front would cost a pass over memory on tmpfs;
  // the free space, asked for when the file was created, finds a disk that
  // is too full just as early. A disk that fills up meanwhile still shows
  // when writing.
  return size > 0 && static_cast<std::uint64_t>(size) > m_available ? ErrnoError(ENOSPC)
                                                                    : std::error_code();
}

std::error_code NewFile::Sync() {
  if (!m_file.IsOpen()) return ErrnoError(EBADF);
  // In order, the folder's sync below commits the written-out data with the name.
  if (const std::error_code error = m_commitsInOrder ? WriteOutFile(m_file) : SyncFile(m_file))
    return error;
  m_synced = true;
  return {};
}

std::error_code NewFile::SyncFolder() const {
  if (const int injected = InjectedFault(FaultSite::SyncFolder)) return ErrnoError(injected);
  // Some file systems cannot sync a folder; they say EINVAL.
  if (Counted(FaultSite::SyncFolder, fsync(m_folder.get())) != 0 && errno != EINVAL)
    return LastError();
  return {};
}

std::error_code NewFile::Publish(PublishStep* failedAt) {
  PublishStep ignored{};
  PublishStep& step = failedAt ? *failedAt : ignored;
  step = PublishStep::Sync;
  if (!m_synced) {
    if (const std::error_code error = Sync()) return error;
  }
  if (!m_hiddenPath.empty()) {
    step = PublishStep::Mode;
    // Only now the file's final permissions: a hidden file that waits for
    // its turn after its sync stays its owner's alone. Should the mode not
    // reach the disk before a crash, the file is left more private, never
    // less.
    if (fchmod(m_file.get(), m_mode) != 0) return LastError();
    step = PublishStep::Link;
    if (const std::error_code error = LinkNoReplace(m_hiddenPath, m_path)) return error;
    m_hiddenPath.clear();
    m_pending.Forget();
  } else {
    step = PublishStep::Link;
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
    if (linkat(AT_FDCWD, self.c_str(), m_folder.get(), m_name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Without /proc, linking by descriptor is the other way in.
      if (errno != ENOENT) return LastError();
      if (linkat(m_file.get(), "", m_folder.get(), m_name.c_str(), AT_EMPTY_PATH) != 0)
        return LastError();
    }
  }
  step = PublishStep::SyncFolder;
  if (const std::error_code error = SyncFolder()) {
    // The name may not last: the file is taken back rather than reported
    // as safe. It goes only while the name is still this file's.
    struct stat open {
    }, named{};
    if (fstat(m_file.get(), &open) == 0 &&
        fstatat(m_folder.get(), m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(open, named))
      unlinkat(m_folder.get(), m_name.c_str(), 0);
    m_file.Close();
    m_folder.Close();
    return error;
  }
  m_file.Close();
  m_folder.Close();
  return {};
}

void NewFile::Abandon() {
  m_synced = false;
  if (!m_hiddenPath.empty()) unlink(m_hiddenPath.c_str());
  m_hiddenPath.clear();
  m_pending.Forget();
  m_file.Close();  // and with it the lock, once the name is gone
  m_folder.Close();
}

}  // namespace platform
