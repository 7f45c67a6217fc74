// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli told to end, or given what it used to refuse: signals at the
// password prompt and while it writes on the hidden-file path, passwords as
// long as the window takes, and faults injected through lockwren-cli-faults.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

// Strong enough that encrypting with it draws no warning about its strength.
const std::string kPasswordLine = "Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich\n";

namespace fs = std::filesystem;
using clitest::Argv;
using clitest::RandomText;
using clitest::ReadFile;

struct Result {
  int status = -1;
  std::string err;
};

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Starts a tool with the password on standard input (no terminal) and, when
// faults is set, LOCKWREN_FAULTS in its environment.
pid_t Start(std::vector<std::string> arguments, const std::string& input, const char* faults,
            int* errFd) {
  int in[2], err[2];
  if (pipe(in) || pipe(err)) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], err[0], err[1]}) close(fd);
    setsid();
    if (faults) setenv("LOCKWREN_FAULTS", faults, 1);
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  *errFd = err[0];
  return pid;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

Result RunTool(std::vector<std::string> arguments, const std::string& input,
               const char* faults = nullptr) {
  int err = -1;
  const pid_t pid = Start(std::move(arguments), input, faults, &err);
  Result result;
  result.err = ReadAll(err);
  const int status = WaitFor(pid);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

class CliFaultTest : public clitest::ScratchFolderTest {
 protected:
  CliFaultTest() : ScratchFolderTest("lockwren-cli-faults") {}
  bool HiddenPartExists() const {
    for (const auto& name : Entries())
      if (name.rfind(".lockwren-", 0) == 0) return true;
    return false;
  }
};

bool Echoes(int tty) {
  termios settings{};
  return tcgetattr(tty, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

TEST_F(CliFaultTest, SignalsAtThePasswordPromptGiveTheTerminalItsEchoBack) {
  std::ofstream(P("file")) << "x";
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(master);
      login_tty(slave);
      std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", P("file")};
      auto argv = Argv(arguments);
      execv(argv[0], argv.data());
      _exit(127);
    }
    std::string screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen.find("Enter password: ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
    }
    ASSERT_NE(screen.find("Enter password: "), std::string::npos) << screen;
    EXPECT_FALSE(Echoes(slave)) << "the prompt turns echo off";
    kill(pid, signal);
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(Echoes(slave)) << "echo is back after the signal";
    close(master);
    close(slave);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file"}));
}

// On a file system without unnamed files the data goes into a hidden file
// that others can see: a signal that ends the tool takes it along, and
// Ctrl+C cancels and removes it.
TEST_F(CliFaultTest, EndingSignalsRemoveTheHiddenFile) {
  const char* kNoUnnamedFiles = "unnamed-file:EOPNOTSUPP";
  {
    std::ofstream(P("big.bin")).close();
    fs::resize_file(P("big.bin"), std::uintmax_t{256} << 20);  // sparse
  }
  ASSERT_EQ(
      RunTool({LOCKWREN_CLI, "encrypt", "--password-stdin", P("big.bin")}, kPasswordLine).status,
      0);
  fs::rename(P("big.bin"), P("kept.bin"));
  struct Case {
    const char* command;
    const char* input;
    const char* output;
  };
  for (const Case run :
       {Case{"encrypt", "kept.bin", "kept_bin.lwx"}, Case{"decrypt", "big_bin.lwx", "big.bin"}}) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(run.command) + " " + strsignal(signal));
      const auto before = Entries();
      int err = -1;
      const pid_t pid = Start({LOCKWREN_CLI_FAULTS, run.command, "--password-stdin", P(run.input)},
                              kPasswordLine, kNoUnnamedFiles, &err);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!HiddenPartExists() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      ASSERT_TRUE(HiddenPartExists()) << "the hidden file never showed";
      kill(pid, signal);
      const std::string messages = ReadAll(err);
      const int status = WaitFor(pid);
      if (signal == SIGINT)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status << messages;
      else
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << messages;
      EXPECT_EQ(Entries(), before) << "no hidden file, no " << run.output;
    }
  }
}

// Two files in flight: the second, small, waits with its data written for
// the first to be reported. Ctrl+C stops both, and is reported for the first
// only; a signal that ends the tool takes both hidden files along.
TEST_F(CliFaultTest, SignalsStopBothFilesInFlight) {
  {
    std::ofstream(P("large.bin")).close();
    fs::resize_file(P("large.bin"), std::uintmax_t{512} << 20);  // sparse
  }
  std::ofstream(P("small.txt")) << "small";
  const auto before = Entries();
  const auto hiddenParts = [&] {
    int count = 0;
    for (const auto& name : Entries()) count += name.rfind(".lockwren-", 0) == 0 ? 1 : 0;
    return count;
  };
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    int err = -1;
    const pid_t pid =
        Start({LOCKWREN_CLI_FAULTS, "encrypt", "--password-stdin", P("large.bin"), P("small.txt")},
              kPasswordLine, "unnamed-file:EOPNOTSUPP", &err);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (hiddenParts() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_EQ(hiddenParts(), 2) << "both files in flight";
    kill(pid, signal);
    const std::string messages = ReadAll(err);
    const int status = WaitFor(pid);
    if (signal == SIGINT) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status << messages;
      EXPECT_EQ(messages, "lockwren-cli: " + P("large.bin") + ": cancelled\n");
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << messages;
    }
    EXPECT_EQ(Entries(), before);
  }
}

// A file is reported only once it is on the disk under its name, and one
// that cannot get there stops the run before any later file is published.
TEST_F(CliFaultTest, AFileThatCannotBeMadeDurableStopsTheRunBeforeTheNext) {
  std::ofstream(P("doc.txt")) << RandomText(3 << 20);
  std::ofstream(P("note.txt")) << "note";
  const std::vector<std::string> encrypt = {LOCKWREN_CLI_FAULTS, "encrypt", "--password-stdin",
                                            P("doc.txt"), P("note.txt")};
  Result result = RunTool(encrypt, kPasswordLine, "sync-folder:EIO*1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lockwren-cli: " + P("doc.txt") + ": Input/output error (Error Code 5 EIO, fsync)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.txt", "note.txt"}));

  std::vector<std::string> keepGoing = encrypt;
  keepGoing.insert(keepGoing.begin() + 2, "-k");
  result = RunTool(keepGoing, kPasswordLine, "sync-folder:EIO*1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("doc.txt") +
                            ": Input/output error (Error Code 5 EIO, fsync)\n"
                            "lockwren-cli: 1 of 2 files failed\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.txt", "note.txt", "note_txt.lwx"}));
}

// The window takes passwords of up to 32767 UTF-16 units; in UTF-8 that is
// up to three bytes each. Whatever the window can encrypt with, the tool
// can decrypt with, and the other way round.
TEST_F(CliFaultTest, PasswordsAsLongAsTheWindowTakesAreRead) {
  std::string euros;
  for (int i = 0; i < 32767; ++i) euros += "\xE2\x82\xAC";  // U+20AC, three bytes
  const std::string content = RandomText(100000);
  for (const std::string& password : {std::string(4096, 'p'), std::string(12500, 'q'), euros}) {
    SCOPED_TRACE(password.size());
    std::ofstream(P("doc.txt"), std::ios::binary) << content;
    Result result =
        RunTool({LOCKWREN_CLI, "encrypt", "--password-stdin", P("doc.txt")}, password + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    fs::remove(P("doc.txt"));
    result =
        RunTool({LOCKWREN_CLI, "decrypt", "--password-stdin", P("doc_txt.lwx")}, password + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(P("doc.txt")), content);
    fs::remove(P("doc.txt"));
    result = RunTool({LOCKWREN_CLI, "decrypt", "--password-stdin", P("doc_txt.lwx")},
                     password.substr(0, password.size() - 3) + "\n");
    EXPECT_EQ(result.status, 1) << "a shorter password is another password";
    EXPECT_NE(result.err.find("The password is wrong"), std::string::npos) << result.err;
    fs::remove(P("doc_txt.lwx"));
  }
  std::ofstream(P("doc.txt")) << "x";
  const Result tooLong = RunTool({LOCKWREN_CLI, "encrypt", "--password-stdin", P("doc.txt")},
                                 std::string(131073, 'p'));
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.err.find("longer than 131072 bytes"), std::string::npos) << tooLong.err;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.txt"}));
}

TEST_F(CliFaultTest, InjectedFaultsAndRefusalsReachTheUser) {
  std::ofstream(P("doc.txt")) << RandomText(3 << 20);
  std::ofstream(P("empty")).close();
  struct Row {
    const char* faults;
    const char* file;
    const char* text;      // the system's text or ours, however the line is laid out
    const char* function;  // the failed Linux call, as the line ends
  };
  for (const Row row : {
           Row{"write:ENOSPC@1048576", "doc.txt", "No space left on device", ", pwrite)"},
           Row{"sync-folder:EIO", "doc.txt", "Input/output error", ", fsync)"},
           Row{"sync-file:EIO", "empty", "Input/output error", ", fdatasync)"},
       }) {
    SCOPED_TRACE(row.faults);
    const Result result = RunTool({LOCKWREN_CLI_FAULTS, "encrypt", "--password-stdin", P(row.file)},
                                  kPasswordLine, row.faults);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(row.text), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(row.function), std::string::npos) << result.err;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.txt", "empty"}));
  }
  const Result roundTrip =
      RunTool({LOCKWREN_CLI_FAULTS, "encrypt", "--password-stdin", P("doc.txt")}, kPasswordLine,
              "unnamed-file:EOPNOTSUPP,read:short/4093");
  EXPECT_EQ(roundTrip.status, 0) << roundTrip.err;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.txt", "doc_txt.lwx", "empty"}));
}

}  // namespace
