// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_systems.h"

#include <fcntl.h>
#include <sys/vfs.h>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {
namespace {

struct CopyOnWriteType {
  std::int64_t type;
  const char* name;
};

// Magic numbers of the super blocks, as the kernel reports them in f_type.
constexpr CopyOnWriteType kCopyOnWriteTypes[] = {
    {0x9123683E, "btrfs"},
    {0xCA451A4E, "bcachefs"},
    {0x2FC12FC1, "ZFS"},
    {0x3434, "NILFS"},
};

}  // namespace

OverwriteReach OverwriteReachOfType(std::int64_t type) {
  // f_type is a signed word; a magic number with its top bit set may come
  // sign-extended.
  constexpr std::int64_t kLow32 = 0xFFFFFFFF;
  for (const CopyOnWriteType& known : kCopyOnWriteTypes)
    if ((type & kLow32) == known.type) return {false, known.name};
  return {};
}

std::error_code ExamineOverwriteReach(const std::string& path, OverwriteReach* reach) {
  *reach = {};
  const FileDescriptor file(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file.IsOpen()) return LastError();
  struct statfs info {};
  if (fstatfs(file.get(), &info) != 0) return LastError();
  *reach = OverwriteReachOfType(static_cast<std::int64_t>(info.f_type));
  return {};
}

bool IsInMemoryFileSystem(const std::string& path) {
  constexpr std::int64_t kTmpfsMagic = 0x01021994;
  constexpr std::int64_t kRamfsMagic = 0x858458f6;
  struct statfs info {};
  if (statfs(path.c_str(), &info) != 0) return false;
  const auto type = static_cast<std::int64_t>(info.f_type);
  return type == kTmpfsMagic || type == kRamfsMagic;
}

}  // namespace platform
