// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress dialog says about a run of files as a whole: what a
// finished run did, how a stopped wipe ended, and which names format 1
// will not give back. In the user's language.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace operations {

// "10 files encrypted", "1 file wiped"; empty for an operation that makes
// no files (hashing).
QString WhatWasDone(std::int32_t operation, std::size_t files);

// How a wipe that was cancelled ended, a line each: the file and how far
// its wipe got (pass 0: before it touched the file; else it was deleted),
// the files wiped before it, and those never started.
QString WipeCancelledText(const QByteArray& path, int pass, int passes, int percent,
                          std::size_t wipedBefore, std::size_t notStarted);

// The note on the files whose names decrypting format 1 will not give back
// as they were (the first named, the others counted), with the way out;
// empty when every name comes back.
QString NameChangeNote(const std::vector<QByteArray>& files);

}  // namespace operations
