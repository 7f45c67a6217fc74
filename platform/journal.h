// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file system commits its changes through a journal that keeps
// their order (ext4 and ext3 with their journal). There, once a file's data
// has been written out, one commit makes both the file and a name given to
// it afterwards durable: the commit that holds the name holds everything
// done to the file before it. Elsewhere the file's data is synced on its
// own before it gets a name, as on every file system.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// For the file system of the open folder, as fstatfs described it (its
// type number and its id). False when it cannot be told.
bool CommitsInOrder(int folder, std::int64_t fsType, std::uint64_t fsId);

// For tests: answer every question as given, whatever the file system
// (nothing: ask the file system again).
void AnswerCommitsInOrderForTests(std::optional<bool> answer);

}  // namespace platform
