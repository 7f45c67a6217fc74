// SPDX-License-Identifier: GPL-3.0-or-later
// Whether overwriting a file in place can reach the blocks that hold its
// contents. On copy-on-write file systems (btrfs and its kind) it cannot:
// the old blocks stay on the disk, and a wipe can only say so.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace operations {

// What to tell the user about one file.
struct CopyOnWriteNotice {
  QString fileSystem;  // "btrfs", "ZFS", ...
  QString text;        // one sentence, naming the file system
};

// Answers for one file's path; nothing when overwriting reaches the blocks.
using CopyOnWriteProbe = std::function<std::optional<CopyOnWriteNotice>(const QByteArray& path)>;

// The engine's answer for a file.
std::optional<CopyOnWriteNotice> OverwriteMissesOldBlocks(const QByteArray& path);

}  // namespace operations
