// SPDX-License-Identifier: GPL-3.0-or-later
// What the file system under a file does with an overwrite. Most update a
// file's blocks in place; copy-on-write and log-structured ones write every
// change to new blocks and keep the old ones until the space is reused (or
// for as long as a snapshot holds them), out of reach of any overwrite.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

struct OverwriteReach {
  bool reachesOldBlocks = true;
  // The file system's name when overwriting cannot reach the old blocks.
  const char* fileSystem = "";
};

// Known from the file system's type number, as fstatfs gives it. Types not
// known to write elsewhere count as updating in place.
OverwriteReach OverwriteReachOfType(std::int64_t type);

// For the file at path (a symbolic link itself, not what it points to).
std::error_code ExamineOverwriteReach(const std::string& path, OverwriteReach* reach);

// Whether path lies on a file system kept in memory (tmpfs, ramfs), where
// writing and syncing never wait for a disk. False when it cannot be told.
bool IsInMemoryFileSystem(const std::string& path);

}  // namespace platform
