// The only file of the panes that asks the operating system directly: Qt's
// own directory classes hand out names as QString, which loses the bytes of
// names that are not valid UTF-8.
#include "panes/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace panes {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

class DirHandle {
 public:
  explicit DirHandle(const QByteArray& path) {
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      m_error = errno;
      return;
    }
    m_dir = ::fdopendir(fd);
    if (!m_dir) {
      m_error = errno;
      ::close(fd);
    }
  }
  ~DirHandle() {
    if (m_dir) ::closedir(m_dir);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;

  int error() const { return m_error; }
  DIR* dir() const { return m_dir; }
  int fd() const { return ::dirfd(m_dir); }

 private:
  DIR* m_dir = nullptr;
  int m_error = 0;
};

std::int64_t ModifiedMs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

}  // namespace

int ReadFolder(const QByteArray& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  DirHandle handle(path);
  if (handle.error()) return handle.error();
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(handle.dir());
    if (!d) {
      if (errno != 0) {
        int error = errno;
        entries->clear();
        return error;
      }
      break;
    }
    if (IsDotOrDotDot(d->d_name)) continue;
    FolderEntry entry;
    entry.name = QByteArray(d->d_name);
    struct stat st;
    if (::fstatat(handle.fd(), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished meanwhile
    if (S_ISREG(st.st_mode)) {
      entry.kind = EntryKind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
      entry.kind = EntryKind::Folder;
    } else if (S_ISLNK(st.st_mode)) {
      entry.kind = EntryKind::Link;
      struct stat target;
      entry.linksToFolder = ::fstatat(handle.fd(), d->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    } else {
      entry.kind = EntryKind::Other;
    }
    entry.size = st.st_size;
    entry.modifiedMs = ModifiedMs(st);
    entries->push_back(std::move(entry));
  }
  return 0;
}

int ReadSubfolders(const QByteArray& path, std::vector<QByteArray>* names) {
  names->clear();
  DirHandle handle(path);
  if (handle.error()) return handle.error();
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(handle.dir());
    if (!d) break;
    if (IsDotOrDotDot(d->d_name)) continue;
    bool folder = d->d_type == DT_DIR;
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      struct stat st;
      folder = ::fstatat(handle.fd(), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder) names->emplace_back(d->d_name);
  }
  return 0;
}

int CheckFolder(const QByteArray& path) {
  if (path.isEmpty() || path.contains('\0')) return ENOENT;
  struct stat st;
  if (::stat(path.constData(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool EntryExists(const QByteArray& path) {
  if (path.isEmpty() || path.contains('\0')) return false;
  struct stat st;
  return ::lstat(path.constData(), &st) == 0;
}

}  // namespace panes
