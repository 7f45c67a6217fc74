// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wipe_warning.h"

#include "platform/file_systems.h"

std::optional<WipeWarning> CheckWipeReach(const std::string& path) {
  platform::OverwriteReach reach;
  if (platform::ExamineOverwriteReach(path, &reach) || reach.reachesOldBlocks) return std::nullopt;
  return WipeWarning{reach.fileSystem, WipeWarningText(reach.fileSystem)};
}

std::string WipeWarningText(const std::string& fileSystem) {
  return "This file is on " + fileSystem +
         ", which writes changes to new blocks (copy-on-write): overwriting cannot reach the old "
         "ones, so the contents may remain on the disk and in snapshots. The file is still "
         "overwritten and deleted.";
}
