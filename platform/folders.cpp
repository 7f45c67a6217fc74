// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/error.h"
#include "platform/paths.h"

namespace platform {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

class DirHandle {
 public:
  explicit DirHandle(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      m_error = LastError();
      return;
    }
    m_dir = fdopendir(fd);
    if (!m_dir) {
      m_error = LastError();
      close(fd);
    }
  }
  ~DirHandle() {
    if (m_dir) closedir(m_dir);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;

  std::error_code error() const { return m_error; }
  DIR* dir() const { return m_dir; }
  int fd() const { return dirfd(m_dir); }

 private:
  DIR* m_dir = nullptr;
  std::error_code m_error;
};

std::int64_t ModifiedMs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

}  // namespace

std::error_code ReadFolder(const char* path,
                           const std::function<void(const FolderEntryInfo&)>& visit) {
  DirHandle handle(path);
  if (handle.error()) return handle.error();
  for (;;) {
    errno = 0;
    const dirent* d = readdir(handle.dir());
    if (!d) return errno ? LastError() : std::error_code();
    if (IsDotOrDotDot(d->d_name)) continue;
    struct stat st {};
    if (fstatat(handle.fd(), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // vanished meanwhile
    FolderEntryInfo entry{d->d_name,  KindOf(st.st_mode), false,
                          st.st_size, ModifiedMs(st),     static_cast<std::uint64_t>(st.st_ino)};
    if (entry.kind == EntryKind::Link) {
      struct stat target {};
      entry.linksToFolder =
          fstatat(handle.fd(), d->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    visit(entry);
  }
}

namespace {

std::optional<EntryKind> KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::Regular;
    case DT_DIR:
      return EntryKind::Folder;
    case DT_LNK:
      return EntryKind::Link;
    case DT_UNKNOWN:
      return std::nullopt;
    default:
      return EntryKind::Other;
  }
}

}  // namespace

FolderCursor::FolderCursor(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    m_error = LastError();
    m_bAtEnd = true;
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    m_error = LastError();
    m_bAtEnd = true;
    close(fd);
    return;
  }
  m_dir = dir;
}

FolderCursor::~FolderCursor() {
  if (m_dir) closedir(static_cast<DIR*>(m_dir));
}

bool FolderCursor::Read(std::size_t max, const Want& want,
                        const std::function<void(const FolderEntryInfo&)>& visit) {
  if (m_bAtEnd) return false;
  DIR* dir = static_cast<DIR*>(m_dir);
  const int fd = dirfd(dir);
  for (std::size_t n = 0; n < max; ++n) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (!d) {
      if (errno) m_error = LastError();
      m_bAtEnd = true;
      return false;
    }
    if (IsDotOrDotDot(d->d_name)) continue;
    if (!want(d->d_name, KindOfType(d->d_type))) continue;
    struct stat st {};
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished meanwhile
    FolderEntryInfo entry{d->d_name,  KindOf(st.st_mode), false,
                          st.st_size, ModifiedMs(st),     static_cast<std::uint64_t>(st.st_ino)};
    if (entry.kind == EntryKind::Link) {
      struct stat target {};
      entry.linksToFolder = fstatat(fd, d->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    visit(entry);
  }
  return true;
}

std::error_code ReadSubfolders(const char* path,
                               const std::function<void(const char* name)>& visit) {
  DirHandle handle(path);
  if (handle.error()) return handle.error();
  while (const dirent* d = readdir(handle.dir())) {
    if (IsDotOrDotDot(d->d_name)) continue;
    bool folder = d->d_type == DT_DIR;
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      struct stat st {};
      folder = fstatat(handle.fd(), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder) visit(d->d_name);
  }
  return {};
}

std::error_code CheckFolder(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return LastError();
  return S_ISDIR(st.st_mode) ? std::error_code() : ErrnoError(ENOTDIR);
}

bool EntryExists(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0;
}

std::error_code EntryKindAt(const char* path, EntryKind* kind, bool* linksToFolder) {
  struct stat st {};
  if (lstat(path, &st) != 0) return LastError();
  *kind = KindOf(st.st_mode);
  struct stat target {};
  *linksToFolder = *kind == EntryKind::Link && stat(path, &target) == 0 && S_ISDIR(target.st_mode);
  return {};
}

bool IsMountPoint(const std::string& path) {
  const std::string named(WithoutTrailingSlashes(path));
  constexpr int kFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
  struct statx self {};
  if (statx(AT_FDCWD, named.c_str(), kFlags, STATX_TYPE | STATX_MNT_ID, &self) != 0) return false;
  if (S_ISLNK(self.stx_mode)) return false;
  if (self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
    return (self.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  // Older kernels: compare with the folder that holds it.
  const std::string folder(FolderOf(named));
  struct statx parent {};
  if (folder.empty() ||
      statx(AT_FDCWD, folder.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &parent) != 0)
    return false;
  if ((self.stx_mask & STATX_MNT_ID) && (parent.stx_mask & STATX_MNT_ID))
    return self.stx_mnt_id != parent.stx_mnt_id;
  return self.stx_dev_major != parent.stx_dev_major || self.stx_dev_minor != parent.stx_dev_minor;
}

bool IsRootFolder(const std::string& path) {
  struct stat named {
  }, root{};
  return stat(path.c_str(), &named) == 0 && stat("/", &root) == 0 && S_ISDIR(named.st_mode) &&
         named.st_dev == root.st_dev && named.st_ino == root.st_ino;
}

std::error_code RemoveEmptyFolder(const char* path) {
  return rmdir(path) == 0 ? std::error_code() : LastError();
}

std::string ResolveFolderPart(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string name(NameOf(trimmed));
  // "/", or a path that ends in "." or "..": it names a folder, resolved whole.
  const bool whole = trimmed == "/" || name == "." || name == "..";
  const std::string folder = whole ? trimmed : std::string(FolderOf(trimmed));
  char resolved[PATH_MAX];
  if (folder.empty() || !realpath(folder.c_str(), resolved)) return {};
  return whole ? std::string(resolved) : JoinPath(resolved, name);
}

}  // namespace platform
