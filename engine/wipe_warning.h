// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end asks before it wipes a file: whether overwriting it in
// place can reach its old contents at all. The wipe overwrites and deletes
// as asked either way; where overwriting cannot reach the old blocks, the
// user is told so (in the wipe question, the progress dialog's expanded
// information, and a warning line of lockwren-cli).
#pragma once

#include <optional>
#include <string>

struct WipeWarning {
  std::string fileSystem;  // "btrfs", "ZFS", ...
  std::string text;        // one sentence for the user, naming the file system
};

// Nothing when overwriting reaches the file's old blocks, or when that
// cannot be told (the file is missing, say: the wipe reports that itself).
std::optional<WipeWarning> CheckWipeReach(const std::string& path);

// The text for a file system that writes elsewhere.
std::string WipeWarningText(const std::string& fileSystem);
