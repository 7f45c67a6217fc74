// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input and output as streams of bytes that are read or written
// once, in order: a pipe, a terminal, or a file redirected there.
#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>

#include "platform/files.h"

namespace platform {

// Descriptors of their own for standard input and output, so that closing
// them leaves the process's streams alone.
std::error_code DuplicateStandardInput(FileDescriptor* file);
std::error_code DuplicateStandardOutput(FileDescriptor* file);

// Whether standard input or output is a terminal.
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

// Reads until size bytes have come or the input ends; *got < size only at
// its end. An interrupted read is tried again, unless *stop is set: then
// ECANCELED.
std::error_code ReadFully(const FileDescriptor& file, void* buffer, std::size_t size,
                          std::size_t* got, const std::atomic<bool>* stop);

// Writes all of size bytes, however many calls it takes; interrupted calls
// are tried again unless *stop is set (ECANCELED).
std::error_code WriteFully(const FileDescriptor& file, const void* buffer, std::size_t size,
                           const std::atomic<bool>* stop);

}  // namespace platform
