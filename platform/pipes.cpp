// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"

namespace platform {
namespace {

std::error_code Duplicate(int fd, FileDescriptor* file) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return LastError();
  *file = FileDescriptor(copy);
  return {};
}

bool Stopped(const std::atomic<bool>* stop) { return stop && *stop; }

}  // namespace

std::error_code DuplicateStandardInput(FileDescriptor* file) {
  return Duplicate(STDIN_FILENO, file);
}

std::error_code DuplicateStandardOutput(FileDescriptor* file) {
  return Duplicate(STDOUT_FILENO, file);
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::error_code ReadFully(const FileDescriptor& file, void* buffer, std::size_t size,
                          std::size_t* got, const std::atomic<bool>* stop) {
  auto* bytes = static_cast<char*>(buffer);
  *got = 0;
  while (*got < size) {
    const ssize_t read_now = read(file.get(), bytes + *got, size - *got);
    if (read_now == 0) break;
    if (read_now < 0) {
      if (errno != EINTR) return LastError();
      if (Stopped(stop)) return ErrnoError(ECANCELED);
      continue;
    }
    *got += static_cast<std::size_t>(read_now);
  }
  return {};
}

std::error_code WriteFully(const FileDescriptor& file, const void* buffer, std::size_t size,
                           const std::atomic<bool>* stop) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = write(file.get(), bytes + done, size - done);
    if (written < 0) {
      if (errno != EINTR) return LastError();
      if (Stopped(stop)) return ErrnoError(ECANCELED);
      continue;
    }
    done += static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace platform
