// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/copy_on_write.h"

#include "engine/wipe_warning.h"

namespace operations {

std::optional<CopyOnWriteNotice> OverwriteMissesOldBlocks(const QByteArray& path) {
  const std::optional<WipeWarning> warning = CheckWipeReach(path.toStdString());
  if (!warning) return std::nullopt;
  return CopyOnWriteNotice{QString::fromStdString(warning->fileSystem),
                           QString::fromStdString(warning->text)};
}

}  // namespace operations
