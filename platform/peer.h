// SPDX-License-Identifier: GPL-3.0-or-later
// Who is at the other end of a local socket.
#pragma once

namespace platform {

// True when the process connected to this Unix socket runs as the same user
// as this one. False for anything else, and when it cannot be told.
bool PeerIsThisUser(int socketFd);

}  // namespace platform
