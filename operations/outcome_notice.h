// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop notice says when an operation ends in the background.
#pragma once

#include <QString>
#include <cstdint>

#include "operations/desktop_notifier.h"

namespace operations {

// An operation that ended as it should: "Encryption finished" and
// "10 files were encrypted." (or the one file's name). done: the files it
// finished; name: the last of them, as shown.
DesktopNotice FinishedNotice(std::int32_t operation, int done, const QString& name);

// An operation stopped by a failure: "Decryption failed", the sentence that
// names the file and what became of the rest of the batch.
DesktopNotice FailedNotice(std::int32_t operation, const QString& failure,
                           const QString& batchOutcome);

}  // namespace operations
