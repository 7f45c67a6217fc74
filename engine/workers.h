// SPDX-License-Identifier: GPL-3.0-or-later
// The three workers. Each handles one file of an operation, sends its
// progress to the record's receiver and returns how the file ended; the
// operation sends the final message (see engine/operation.h).
#pragma once

#include "engine/operation.h"

// Encrypts record.strSource into record.strTarget, or decrypts it, as
// record.nOperation says. The source is only read; the target appears under
// its name only once it is complete, authenticated and on disk. With
// OPERATION_VERIFY it only checks that the operation's key opens every block
// of the encrypted source, and writes nothing anywhere.
WorkerOutcome EncryptDecryptWorker(OperationRecord& record, Operation& operation);

// The SHA-256 of record.strSource, also placed on the clipboard.
WorkerOutcome HashWorker(OperationRecord& record, Operation& operation);

// Overwrites record.strSource in place as the wipe mode says, then truncates
// and deletes it.
WorkerOutcome WipeWorker(OperationRecord& record, Operation& operation);
