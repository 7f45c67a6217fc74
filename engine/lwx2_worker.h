// SPDX-License-Identifier: GPL-3.0-or-later
// The format-2 side of the encrypting and decrypting worker.
#pragma once

#include <optional>

#include "engine/operation.h"

// Runs the file in format 2 when it is format 2's: encrypting when the
// operation writes format 2 (or the data comes from or goes to a pipe),
// decrypting and verifying when the source starts with format 2's magic
// (or is a pipe, where format 1 is refused). Nothing: the file is format
// 1's, and it has been left as it was, its source perhaps opened already.
std::optional<WorkerOutcome> RunIfFormat2(OperationRecord& record, Operation& operation);
