// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/peer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(PeerTest, SameUserAcrossASocketPair) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(platform::PeerIsThisUser(pair[0]));
  close(pair[0]);
  close(pair[1]);
  EXPECT_FALSE(platform::PeerIsThisUser(-1));
}

// A process of another user that reaches the socket is told apart.
TEST(PeerTest, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const char name[] = "\0lockwren-peer-test";  // abstract: no file permissions in the way
  std::memcpy(address.sun_path, name, sizeof name - 1);
  const socklen_t length = offsetof(sockaddr_un, sun_path) + sizeof name - 1;
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(server, 1), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) _exit(3);
    char byte;
    (void)!read(client, &byte, 1);
    _exit(0);
  }
  const int accepted = accept(server, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_FALSE(platform::PeerIsThisUser(accepted));
  close(accepted);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(server);
}

}  // namespace
