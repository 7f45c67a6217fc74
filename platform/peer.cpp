// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool PeerIsThisUser(int socketFd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (socketFd < 0 || getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return false;
  return credentials.uid == geteuid();
}

}  // namespace platform
