// Whether overwriting a file in place can reach the blocks that hold its
// contents. On copy-on-write file systems (btrfs and its kind) it cannot:
// the old blocks stay on the disk, and a wipe can only say so.
#pragma once

#include <QByteArray>
#include <functional>

namespace operations {

// Answers for one file's path.
using CopyOnWriteProbe = std::function<bool(const QByteArray& path)>;

// The engine's answer for a file: true when overwriting it in place may
// leave its old contents readable on the disk.
bool OverwriteMayMissOldBlocks(const QByteArray& path);

}  // namespace operations
