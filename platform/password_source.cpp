// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/password_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {

std::error_code CheckReadableDescriptor(int fd) {
  if (fd < 0) return ErrnoError(EBADF);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return LastError();
  const int access = flags & O_ACCMODE;
  return access == O_RDONLY || access == O_RDWR ? std::error_code() : ErrnoError(EBADF);
}

std::error_code OpenPasswordFile(const std::string& path, FileDescriptor* file, unsigned* mode) {
  file->Close();
  // The checks are made on what was opened, not on what the name named before.
  FileDescriptor opened(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!opened.IsOpen()) return LastError();
  struct stat info {};
  if (fstat(opened.get(), &info) != 0) return LastError();
  *mode = info.st_mode & kPermissionBits;
  if (S_ISDIR(info.st_mode)) return ErrnoError(EISDIR);
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return ErrnoError(EINVAL);
  if ((info.st_mode & kNotPrivateBits) != 0) return ErrnoError(EPERM);
  *file = std::move(opened);
  return {};
}

}  // namespace platform
