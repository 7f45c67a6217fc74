// SPDX-License-Identifier: GPL-3.0-or-later
// Where a script hands over a password without a terminal: an open file
// descriptor, or a file that no one but its owner can read.
#pragma once

#include <string>
#include <system_error>

#include "platform/files.h"

namespace platform {

// The permission bits a password file must not have: the group's and
// others' read and write.
inline constexpr unsigned kNotPrivateBits = 066;

// Empty when fd is open for reading; EBADF otherwise (closed, or open for
// writing only).
std::error_code CheckReadableDescriptor(int fd);

// Opens a file to read a password from, as ssh treats a private key: a file
// that its group or others may read or write is refused with EPERM and its
// permission bits in *mode, because whoever can read it has the password,
// and whoever can write it chooses it. A folder gives EISDIR; anything but
// a regular file or a pipe (a process substitution, <(...)) gives EINVAL.
std::error_code OpenPasswordFile(const std::string& path, FileDescriptor* file, unsigned* mode);

}  // namespace platform
