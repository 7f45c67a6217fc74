// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli as a script drives it: the password on a descriptor of its
// own or in a private file while the data goes through standard input, and
// every file looked at before the password is asked for.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

namespace fs = std::filesystem;
using clitest::Argv;
using clitest::ExitStatusOf;
using clitest::kCheapFormat2;
using clitest::kPassword;
using clitest::RandomText;
using clitest::ReadFile;
using clitest::Result;
using clitest::RunCli;
using clitest::With;
using clitest::WriteFile;

class CliSourcesTest : public clitest::ScratchFolderTest {
 protected:
  CliSourcesTest() : ScratchFolderTest("lockwren-cli-sources-test") {}
};

// A script hands over the password on descriptor 3 and the data on
// standard input, and takes the plain text back from standard output.
TEST_F(CliSourcesTest, PasswordOnDescriptorThreeAndDataOnStandardInput) {
  const std::string data = RandomText(3 * 65536 + 11);
  Result result =
      RunCli(With({"encrypt", "-q", "--password-fd=3", "-o", P("out.lwx"), "-"}, kCheapFormat2),
             data, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  result = RunCli({"decrypt", "--password-fd", "3", "-o", "-", P("out.lwx")}, "", kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out == data) << "the round trip gives the data back";
  // The other password does not open it: what came on descriptor 3 counted.
  result = RunCli({"verify", "--password-fd=3", P("out.lwx")}, "", "another password\n");
  EXPECT_EQ(result.status, 1);

  // The same from a shell script, with a here-string on descriptor 3.
  WriteFile(P("data"), data);
  const std::string script =
      "PW='" + kPassword + "'; exec 2>'" + P("err") + "'; '" + LOCKWREN_CLI +
      "' encrypt -2 --kdf-memory=1 --kdf-passes=1 -q " + "--password-fd=3 -o '" + P("script.lwx") +
      "' - 3<<<\"$PW\" <'" + P("data") + "' && '" + LOCKWREN_CLI +
      "' decrypt --password-fd=3 -o - '" + P("script.lwx") + "' 3<<<\"$PW\" >'" + P("back") + "'";
  const std::string command = "bash -c \"$LOCKWREN_TEST_SCRIPT\"";
  setenv("LOCKWREN_TEST_SCRIPT", script.c_str(), 1);
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(P("err"));
  unsetenv("LOCKWREN_TEST_SCRIPT");
  EXPECT_TRUE(ReadFile(P("back")) == data);
}

// The first line of a private file is the password: a file that others
// may read or write is refused, as ssh refuses such a key, and says why.
TEST_F(CliSourcesTest, PasswordFileMustBePrivate) {
  WriteFile(P("plain"), "plain text");
  fs::create_directory(P("folder"));
  WriteFile(P("empty"), "", 0600);
  struct Row {
    std::string file;
    unsigned mode;
    std::string message;  // empty: accepted
  };
  const std::string open = "the file's permissions ";
  const std::string why =
      " let others read or change it, and whoever reads it has the password; "
      "refused. Make it private: chmod 600 FILE";
  const std::vector<Row> rows = {
      {"pw-644", 0644, open + "0644" + why},
      {"pw-640", 0640, open + "0640" + why},
      {"pw-604", 0604, open + "0604" + why},
      {"pw-620", 0620, open + "0620" + why},
      {"pw-602", 0602, open + "0602" + why},
      {"pw-600", 0600, ""},
      {"pw-400", 0400, ""},
      {"pw-710", 0710, ""},  // running it gives nothing away
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // Only the first line is the password; the rest is no part of it.
    WriteFile(P(row.file), kPassword + "\nsecond line\n", row.mode);
    const Result result = RunCli({"encrypt", "-q", "--password-file=" + P(row.file), P("plain")});
    if (row.message.empty()) {
      ASSERT_EQ(result.status, 0) << result.err;
      const Result back = RunCli({"verify", "-s", P("plain.lwx")}, kPassword + "\n");
      EXPECT_EQ(back.status, 0) << back.err;
      fs::remove(P("plain.lwx"));
    } else {
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, "lockwren-cli: --password-file: " + row.message + "\n");
      EXPECT_FALSE(fs::exists(P("plain.lwx")));
    }
  }

  // A pipe made by the shell (a process substitution) is private to the
  // process and is taken.
  const std::string script =
      "'" + std::string(LOCKWREN_CLI) +
      "' encrypt -q --password-file=<(printf '%s\\n' \"$LOCKWREN_TEST_PW\") '" + P("plain") +
      "' 2>'" + P("err") + "'";
  setenv("LOCKWREN_TEST_PW", kPassword.c_str(), 1);
  setenv("LOCKWREN_TEST_SCRIPT", script.c_str(), 1);
  EXPECT_EQ(std::system("bash -c \"$LOCKWREN_TEST_SCRIPT\""), 0) << ReadFile(P("err"));
  unsetenv("LOCKWREN_TEST_SCRIPT");
  unsetenv("LOCKWREN_TEST_PW");
  EXPECT_EQ(RunCli({"verify", "-s", P("plain.lwx")}, kPassword + "\n").status, 0);
  fs::remove(P("plain.lwx"));
  fs::remove(P("err"));

  // What cannot be read is told without repeating the name, which may be
  // a password given in the wrong place.
  const std::vector<std::pair<std::string, std::string>> unreadable = {
      {"hunter2", "No such file or directory"},
      {"folder", "Is a directory"},
      {"empty", "the file is empty"},
      {"/dev/null", "not a file or a pipe to read a password from"},
  };
  for (const auto& [name, message] : unreadable) {
    const std::string path = name[0] == '/' ? name : P(name);
    const Result result = RunCli({"encrypt", "--password-file", path, P("plain")});
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err, "lockwren-cli: --password-file: " + message + "\n") << name;
  }
  EXPECT_FALSE(fs::exists(P("plain.lwx")));
}

TEST_F(CliSourcesTest, DescriptorsThatGiveNoPassword) {
  WriteFile(P("plain"), "plain text");
  struct Row {
    std::vector<std::string> arguments;
    std::optional<std::string> fd3;
    int status;
    std::string err;
  };
  const std::vector<Row> rows = {
      {{"--password-fd=7"}, "x\n", 2, "--password-fd=7: descriptor 7 is not open for reading"},
      {{"--password-fd=3"}, "", 2, "no password on descriptor 3"},
      {{"--password-fd=3"}, "\n", 2, "Blank passwords not allowed."},
      {{"--password-fd=3", "-s"}, "x\n", 2, "the password comes from one place only"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.arguments));
    const Result result = RunCli(With(With({"encrypt"}, row.arguments), {P("plain")}), "", row.fd3);
    EXPECT_EQ(result.status, row.status);
    EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"plain"}));
}

// Every file is looked at before the password is asked for. Without -k
// nothing is started when one of them cannot be done; each reason is told,
// in the order of the files.
TEST_F(CliSourcesTest, FilesAreCheckedBeforeThePassword) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  // No password comes at all: the run must not get as far as reading it.
  Result result = RunCli({"encrypt", "-s", P("one"), P("missing"), P("three")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("missing") +
                            ": No such file or directory (Error Code 2 ENOENT, open)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "three"}));

  fs::create_directory(P("folder"));
  WriteFile(P("taken"), "t");
  WriteFile(P("taken.lwx"), "already here");
  WriteFile(P("a.b"), "ab");
  WriteFile(P("a_b"), "a_b");
  const std::vector<std::string> files = {P("one"), P("missing"), P("folder"), P("taken"),
                                          P("a.b"), P("a_b"),     P("three")};
  const std::string expected =
      "lockwren-cli: " + P("missing") +
      ": No such file or directory (Error Code 2 ENOENT, open)\n"
      "lockwren-cli: " +
      P("folder") + ": is a folder; use -r to take the files in it\n" +
      "lockwren-cli: " + P("taken") +
      ": taken.lwx already exists; rename or remove it first (Error Code 17 EEXIST, "
      "open)\n"
      "lockwren-cli: " +
      P("a_b") + ": a_b.lwx is written for " + P("a.b") +
      " earlier in this run (Error Code 17 EEXIST, open)\n";
  const std::vector<std::string> before = Entries();
  result = RunCli(With(With({"encrypt", "-s"}, kCheapFormat2), files));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, expected);
  EXPECT_EQ(Entries(), before) << "nothing started";

  // With -k the good ones go on, and the refused ones count as failed.
  result =
      RunCli(With(With({"encrypt", "-s", "-k", "-q"}, kCheapFormat2), files), kPassword + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, expected + "lockwren-cli: 4 of 7 files failed\n");
  for (const char* name : {"one.lwx", "a_b.lwx", "three.lwx"}) EXPECT_TRUE(fs::exists(P(name)));
  EXPECT_EQ(ReadFile(P("taken.lwx")), "already here");
  // ...and when none is good, there is nothing to ask a password for.
  result = RunCli({"encrypt", "-s", "-k", P("missing"), P("folder")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("lockwren-cli: 2 of 2 files failed\n"), std::string::npos);
  EXPECT_EQ(result.err.find("password"), std::string::npos) << result.err;

  // The name standard input is written under is looked at too.
  result =
      RunCli(With(With({"encrypt", "--password-fd=3"}, kCheapFormat2), {"-o", P("taken.lwx"), "-"}),
             "data", kPassword + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lockwren-cli: -: taken.lwx already exists; rename or remove it first (Error Code 17 "
            "EEXIST, open)\n");
  EXPECT_EQ(ReadFile(P("taken.lwx")), "already here");
}

// Decrypting and wiping look at what they would refuse too: a file that is
// no Lockwren file, a plain file in the way, a file with other hard links.
TEST_F(CliSourcesTest, DecryptAndWipeRefuseBeforeStarting) {
  WriteFile(P("good"), "good");
  WriteFile(P("other"), "other");
  ASSERT_EQ(RunCli({"encrypt", "-s", "-q", P("good"), P("other")}, kPassword + "\n").status, 0);
  fs::remove(P("good"));
  WriteFile(P("short.lwx"), "too short");
  // other.lwx would decrypt onto "other", which is there.
  Result result = RunCli({"decrypt", "-s", P("good.lwx"), P("short.lwx"), P("other.lwx")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("short.lwx") +
                            ": is not a Lockwren file (Error Code 22 EINVAL, statx)\n"
                            "lockwren-cli: " +
                            P("other.lwx") +
                            ": other already exists; rename or remove it first (Error Code 17 "
                            "EEXIST, open)\n");
  EXPECT_FALSE(fs::exists(P("good")));

  WriteFile(P("wipe-me"), "secret");
  WriteFile(P("linked"), "linked");
  fs::create_hard_link(P("linked"), P("linked-too"));
  result = RunCli({"wipe", P("wipe-me"), P("linked"), P("gone")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lockwren-cli: " + P("linked") +
                ": has 2 hard links; refused, since wiping it would not remove the data (Error "
                "Code 31 EMLINK, lstat)\n"
                "lockwren-cli: " +
                P("gone") + ": No such file or directory (Error Code 2 ENOENT, lstat)\n");
  EXPECT_EQ(ReadFile(P("wipe-me")), "secret") << "nothing was wiped";
}

// At a terminal, a run whose files cannot all be done never asks for the
// password.
TEST_F(CliSourcesTest, NoPromptForARunThatCannotBeDone) {
  WriteFile(P("one"), "1");
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", P("one"), P("missing")};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  char buffer[512];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the terminal's other end is gone: the run ended
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(ExitStatusOf(pid), 1) << screen;
  close(master);
  EXPECT_EQ(screen.find("password"), std::string::npos) << screen;
  EXPECT_NE(screen.find(P("missing") + ": No such file or directory"), std::string::npos) << screen;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one"}));
}

}  // namespace
