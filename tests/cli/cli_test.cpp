// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli as a script or a person at a terminal uses it.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

namespace fs = std::filesystem;
using clitest::Argv;
using clitest::RandomText;
using clitest::ReadFile;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the tool with pipes for its three standard streams.
Result RunCli(std::vector<std::string> arguments, const std::string& input = "") {
  arguments.insert(arguments.begin(), LOCKWREN_CLI);
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setsid();  // no controlling terminal: the password must come from stdin
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  Result result;
  result.out = ReadAll(out[0]);
  result.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  result.status = ExitStatus(pid);
  return result;
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Strong enough that encrypting with it draws no warning about its strength,
// and not ASCII: the password is taken as UTF-8.
const std::string kPassword = "Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich";
const std::string kPasswordLine = kPassword + "\n";

class CliTest : public clitest::ScratchFolderTest {
 protected:
  CliTest() : ScratchFolderTest("lockwren-cli-test") {}
};

// A digest that cannot be written where it was sent is a failure, not a
// success with nothing to show for it.
TEST_F(CliTest, AHashThatCannotBeWrittenOutFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  WriteFile(P("file"), "abc");
  const std::string command =
      std::string(LOCKWREN_CLI) + " hash '" + P("file") + "' >/dev/full 2>'" + P("err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(P("err")).find("lockwren-cli: standard output: No space left on device"),
            std::string::npos)
      << ReadFile(P("err"));
}

TEST(CliUsageTest, BadCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate", "file"},
      {"encrypt"},
      {"wipe", "--passes", "4", "file"},
      {"wipe", "--passes"},
      {"encrypt", "--password=secret", "file"},
      {"encrypt", "--password", "secret", "file"},
      {"hash", "--password-stdin", "file"},
      {"decrypt", "--bogus", "file"},
      {"--help", "extra"},
  };
  for (const auto& arguments : bad) {
    const Result result = RunCli(arguments);
    EXPECT_EQ(result.status, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << ::testing::PrintToString(arguments);
  }
  const Result help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage:", 0), 0u);
  const Result version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "lockwren-cli (Lockwren) 15.1.5");
  EXPECT_NE(version.out.find("GPL version 3 or later"), std::string::npos);
  // Every command explains itself, on stdout, as a success.
  for (const char* command : {"encrypt", "decrypt", "verify", "hash", "wipe"}) {
    const Result commandHelp = RunCli({command, "--help"});
    EXPECT_EQ(commandHelp.status, 0) << command;
    EXPECT_EQ(commandHelp.out.rfind(std::string("Usage: lockwren-cli ") + command, 0), 0u)
        << commandHelp.out;
  }
}

TEST_F(CliTest, EncryptThenDecryptRestoresEveryFileBesideItsSource) {
  const std::string big = RandomText(200000), small = "short text";
  WriteFile(P("report.pdf"), big);
  WriteFile(P("a_b"), small);
  Result result = RunCli({"encrypt", "--password-stdin", P("report.pdf"), P("a_b")}, kPasswordLine);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(fs::file_size(P("report_pdf.lwx")), 200036u);
  EXPECT_EQ(fs::file_size(P("a_b.lwx")), small.size() + 20);

  fs::rename(P("report.pdf"), P("original.pdf"));
  fs::remove(P("a_b"));
  result = RunCli({"decrypt", "--password-stdin", "--quiet", P("report_pdf.lwx"), P("a_b.lwx")},
                  kPassword + "\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(P("report.pdf")), big);
  EXPECT_EQ(ReadFile(P("a.b")), small) << "the underscore becomes the extension's dot";
}

TEST_F(CliTest, FirstFailureEndsTheRunAndKeepsEarlierResults) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  const Result result =
      RunCli({"encrypt", "--password-stdin", P("one"), P("two"), P("three")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("two") +
                            ": No such file or directory (Error Code 2 ENOENT, CreateFile)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "one.lwx", "three"}));
}

TEST_F(CliTest, ExistingOutputIsNeverOverwritten) {
  WriteFile(P("notes.txt"), "new");
  WriteFile(P("notes_txt.lwx"), "keep me");
  const Result result = RunCli({"encrypt", "--password-stdin", P("notes.txt")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("notes.txt") +
                            ": File exists (Error Code 17 EEXIST, CreateFile)\n");
  EXPECT_EQ(ReadFile(P("notes_txt.lwx")), "keep me");
}

TEST_F(CliTest, WrongPasswordFailsAndLeavesNoPlainFile) {
  WriteFile(P("secret.txt"), RandomText(100000));
  ASSERT_EQ(RunCli({"encrypt", "--password-stdin", P("secret.txt")}, "right\n").status, 0);
  fs::remove(P("secret.txt"));
  const Result result = RunCli({"decrypt", "--password-stdin", P("secret_txt.lwx")}, "wrong\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("secret_txt.lwx") +
                            ": The password is wrong, or the file is damaged (Error Code C000A002, "
                            "BCryptDecrypt)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"secret_txt.lwx"}));
}

TEST_F(CliTest, PasswordRefusals) {
  WriteFile(P("file"), "x");
  for (const std::string input : {"\n", "", "\r\n"}) {
    const Result result = RunCli({"encrypt", "--password-stdin", P("file")}, input);
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_NE(RunCli({"encrypt", "--password-stdin", P("file")}, "\n")
                .err.find("Blank passwords not allowed."),
            std::string::npos);
  // No terminal to ask on (a script, cron): say so, as bad usage.
  for (const char* command : {"encrypt", "decrypt", "verify"}) {
    const Result noTerminal = RunCli({command, P("file")});
    EXPECT_EQ(noTerminal.status, 2) << command;
    EXPECT_EQ(noTerminal.err,
              "lockwren-cli: no terminal to ask for the password; use --password-stdin\n");
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file"}));
}

TEST_F(CliTest, CtrlCWhileWaitingForThePasswordOnStdinCancels) {
  WriteFile(P("file"), "x");
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", "--password-stdin", P("file")};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  usleep(200 * 1000);  // it waits for the password that never comes
  kill(pid, SIGINT);
  EXPECT_EQ(ExitStatus(pid), 130);
  close(in[1]);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file"}));
}

TEST_F(CliTest, HashPrintsDigitsTwoSpacesAndThePath) {
  WriteFile(P("abc"), "abc");
  WriteFile(P("empty"), "");
  Result result = RunCli({"hash", P("abc"), P("abc")});
  EXPECT_EQ(result.status, 0);
  const std::string line =
      "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  " + P("abc") + "\n";
  EXPECT_EQ(result.out, line + line);
  result = RunCli({"hash", P("abc"), P("empty")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, line +
                            "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855  " +
                            P("empty") + "\n");
}

TEST_F(CliTest, WipeRemovesFilesInEveryMode) {
  for (const char* passes : {"0", "1", "2", "3"}) {
    WriteFile(P("a"), RandomText(70000));
    WriteFile(P("b"), "");
    const Result result = RunCli({"wipe", "--passes", passes, P("a"), P("b")});
    EXPECT_EQ(result.status, 0) << passes << result.err;
    EXPECT_TRUE(Entries().empty()) << passes;
  }
  fs::create_symlink("/etc/hostname", P("link"));
  const Result link = RunCli({"wipe", P("link")});
  EXPECT_EQ(link.status, 1);
  EXPECT_NE(link.err.find(", SetFileAttributes)"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(P("link")));
}

TEST_F(CliTest, HashLinesReadBackBySha256sum) {
  // Names that sha256sum escapes, and one it does not.
  const std::vector<std::string> names = {"back\\slash", "new\nline", "plain name"};
  std::vector<std::string> arguments = {"hash"};
  for (const std::string& name : names) {
    WriteFile(P(name), "content of " + name);
    arguments.push_back(P(name));
  }
  const Result result = RunCli(arguments);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("\\", 0), 0u) << "an escaped line starts with a backslash";
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3) << result.out;
  WriteFile(m_folder / "SUMS", result.out);
  const std::string check =
      "sha256sum --check --strict --quiet '" + (m_folder / "SUMS").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << result.out;
  // ...and it would notice a changed file.
  WriteFile(P("new\nline"), "changed");
  EXPECT_NE(std::system((check + " 2>/dev/null >/dev/null").c_str()), 0);
}

TEST_F(CliTest, KeepGoingRunsEveryFileAndCountsTheFailures) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  Result result = RunCli({"encrypt", "-s", "-k", P("one"), P("two"), P("three")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("two") +
                            ": No such file or directory (Error Code 2 ENOENT, CreateFile)\n"
                            "lockwren-cli: 1 of 3 files failed\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "one.lwx", "three", "three.lwx"}));

  // A damaged file among good ones: the good ones are still restored.
  fs::remove(P("one"));
  fs::remove(P("three"));
  WriteFile(P("bad.lwx"), RandomText(100));
  result = RunCli(
      {"decrypt", "--keep-going", "--password-stdin", P("one.lwx"), P("bad.lwx"), P("three.lwx")},
      kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(P("bad.lwx") + ": The password is wrong, or the file is damaged"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("1 of 3 files failed"), std::string::npos);
  EXPECT_EQ(ReadFile(P("one")), "1");
  EXPECT_EQ(ReadFile(P("three")), "3");
  EXPECT_FALSE(fs::exists(P("bad")));

  // Every file fine: no summary, success.
  result = RunCli({"hash", "-k", P("one"), P("three")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, VerifyChecksEveryTagAndWritesNothing) {
  WriteFile(P("big.bin"), RandomText(300000));  // several blocks: a tag for each part
  WriteFile(P("small.txt"), "small");
  ASSERT_EQ(RunCli({"encrypt", "-s", P("big.bin"), P("small.txt")}, kPasswordLine).status, 0);
  fs::remove(P("big.bin"));
  fs::remove(P("small.txt"));
  std::string damaged = ReadFile(P("big_bin.lwx"));
  damaged[200000] = static_cast<char>(damaged[200000] ^ 1);  // a bit in a later block
  WriteFile(P("damaged.lwx"), damaged);
  const std::vector<std::string> before = Entries();

  Result result = RunCli({"verify", "-s", P("big_bin.lwx"), P("small_txt.lwx")}, kPasswordLine);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");

  result = RunCli({"verify", "-s", "-k", P("big_bin.lwx"), P("damaged.lwx"), P("small_txt.lwx")},
                  kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("damaged.lwx") +
                            ": The password is wrong, or the file is damaged (Error Code "
                            "C000A002, BCryptDecrypt)\n"
                            "lockwren-cli: 1 of 3 files failed\n");

  result = RunCli({"verify", "--password-stdin", P("small_txt.lwx")}, "wrong\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The password is wrong"), std::string::npos) << result.err;

  // With -r, the encrypted files of a folder; nothing else is opened.
  WriteFile(P("notes.txt"), "plain");
  result = RunCli({"verify", "-s", "-r", "-k", m_folder.string()}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("1 of 3 files failed"), std::string::npos) << result.err;
  fs::remove(P("notes.txt"));
  EXPECT_EQ(Entries(), before) << "verifying writes nothing";
}

// A small tree: files at two depths, an encrypted file already there, a
// symbolic link to a file outside it.
// With several files to encrypt or decrypt on a disk, two are in flight at
// once. The first is large, so that the second is done long before it:
// nothing of the second may show or last before the first is reported.
class CliTwoInFlightTest : public CliTest {
 protected:
  void MakeLarge(const std::string& name) {
    std::ofstream(P(name)).close();
    fs::resize_file(P(name), std::uintmax_t{48} << 20);  // sparse: quick to read
  }
  // The paths of sha256sum-style lines, in their order.
  static std::vector<std::string> HashedPaths(const std::string& out) {
    std::vector<std::string> paths;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) paths.push_back(line.substr(66));
    return paths;
  }
};

TEST_F(CliTwoInFlightTest, ReportsKeepTheOrderOfTheList) {
  MakeLarge("large");
  WriteFile(P("s1"), "1");
  WriteFile(P("s2"), "2");
  WriteFile(P("s3"), "3");
  const std::vector<std::string> list = {P("large"), P("s1"), P("missing"), P("s2"), P("s3")};
  std::vector<std::string> arguments = {"hash", "-k"};
  arguments.insert(arguments.end(), list.begin(), list.end());
  Result result = RunCli(arguments);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(HashedPaths(result.out),
            (std::vector<std::string>{P("large"), P("s1"), P("s2"), P("s3")}));
  const std::string missing =
      "lockwren-cli: " + P("missing") + ": No such file or directory (Error Code 2 ENOENT, ";
  EXPECT_EQ(result.err, missing + "CreateFile)\nlockwren-cli: 1 of 5 files failed\n");

  // Each line is the one a run of its file alone gives.
  for (const std::string& path : {P("large"), P("s2")}) {
    const Result alone = RunCli({"hash", path});
    EXPECT_NE(result.out.find(alone.out), std::string::npos) << path;
  }

  // Encrypting, two failures among them: each told in its place.
  result = RunCli(
      {"encrypt", "-s", "-k", P("large"), P("s1"), P("missing"), P("s2"), P("gone"), P("s3")},
      kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, missing + "CreateFile)\nlockwren-cli: " + P("gone") +
                            ": No such file or directory (Error Code 2 ENOENT, CreateFile)\n"
                            "lockwren-cli: 2 of 6 files failed\n");
  for (const char* name : {"large.lwx", "s1.lwx", "s2.lwx", "s3.lwx"})
    EXPECT_TRUE(fs::exists(P(name))) << name;
}

TEST_F(CliTwoInFlightTest, AfterTheFirstFailureNoLaterFileIsTouched) {
  // Decrypting: the large file fails only at its last tag, long after the
  // small one behind it could have been written.
  MakeLarge("large");
  WriteFile(P("small"), "small");
  ASSERT_EQ(RunCli({"encrypt", "-s", P("large"), P("small")}, kPasswordLine).status, 0);
  fs::remove(P("large"));
  fs::remove(P("small"));
  {
    std::fstream damaged(P("large.lwx"), std::ios::binary | std::ios::in | std::ios::out);
    damaged.seekp((std::streamoff{48} << 20) - 1);
    damaged.put('\x5A');
  }
  Result result = RunCli({"decrypt", "-s", P("large.lwx"), P("small.lwx")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("large.lwx") +
                            ": The password is wrong, or the file is damaged (Error Code "
                            "C000A002, BCryptDecrypt)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"large.lwx", "small.lwx"}));
  // With -k the small one is restored, after the large one's report.
  result = RunCli({"decrypt", "-s", "-k", P("large.lwx"), P("small.lwx")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("large.lwx: The password is wrong"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(P("small")), "small");
  EXPECT_FALSE(fs::exists(P("large")));

  // Wiping: a file after one that cannot be wiped keeps its bytes and its
  // permissions.
  WriteFile(P("keep"), "keep me");
  fs::permissions(P("keep"), fs::perms::owner_read);
  result = RunCli({"wipe", P("missing"), P("keep")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(P("keep")), "keep me");
  EXPECT_EQ(fs::status(P("keep")).permissions(), fs::perms::owner_read);
  result = RunCli({"wipe", "-k", P("missing"), P("keep")});
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(fs::exists(P("keep")));
}

TEST_F(CliTwoInFlightTest, AFileMadeByAnEarlierOneOfTheRunIsTakenInItsTurn) {
  // One file at a time, the second name exists by the time its turn comes.
  MakeLarge("large");
  const Result result = RunCli({"encrypt", "-s", P("large"), P("large.lwx")}, kPasswordLine);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"large", "large.lwx", "large_lwx.lwx"}));
}

class CliTreeTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    fs::create_directories(m_folder / "top/sub/deeper");
    WriteFile(P("outside.txt"), "not in the tree");
    WriteFile(P("top/a.txt"), "a");
    WriteFile(P("top/sub/b.bin"), RandomText(70000));
    WriteFile(P("top/sub/deeper/c"), "c");
    fs::create_symlink(P("outside.txt"), P("top/sub/link"));
    WriteFile(P("top/old.txt"), "old");
    ASSERT_EQ(RunCli({"encrypt", "-s", P("top/old.txt")}, kPasswordLine).status, 0);
    fs::remove(P("top/old.txt"));
  }
  std::vector<std::string> Tree() const {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "top"))
      paths.push_back(entry.path().lexically_relative(m_folder / "top").string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  std::string LinkSkipped() const {
    return "lockwren-cli: " + P("top/sub/link") + ": skipped: a symbolic link, not followed\n";
  }
};

TEST_F(CliTreeTest, RecursiveEncryptDecryptAndHashTakeRegularFilesOnly) {
  Result result = RunCli({"encrypt", "-s", "-r", P("top")}, kPasswordLine);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, LinkSkipped()) << "the link is told about, not followed";
  EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt", "a_txt.lwx", "old_txt.lwx", "sub",
                                              "sub/b.bin", "sub/b_bin.lwx", "sub/deeper",
                                              "sub/deeper/c", "sub/deeper/c.lwx", "sub/link"}))
      << "the .lwx file already there is not encrypted again";

  for (const char* plain : {"top/a.txt", "top/sub/b.bin", "top/sub/deeper/c"})
    fs::rename(P(plain), P(std::string(plain) + ".orig"));
  result = RunCli({"decrypt", "--recursive", "--password-stdin", P("top")}, kPasswordLine);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(P("top/a.txt")), "a");
  EXPECT_EQ(ReadFile(P("top/sub/b.bin")), ReadFile(P("top/sub/b.bin.orig")));
  EXPECT_EQ(ReadFile(P("top/sub/deeper/c")), "c");
  EXPECT_EQ(ReadFile(P("top/old.txt")), "old");

  // In name order, depth first; the link told about in its place.
  result = RunCli({"hash", "-r", P("top/sub")});
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> hashed;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) hashed.push_back(line.substr(66));
  EXPECT_EQ(hashed,
            (std::vector<std::string>{P("top/sub/b.bin"), P("top/sub/b.bin.orig"),
                                      P("top/sub/b_bin.lwx"), P("top/sub/deeper/c"),
                                      P("top/sub/deeper/c.lwx"), P("top/sub/deeper/c.orig")}));
  EXPECT_EQ(result.err, LinkSkipped());
}

TEST_F(CliTreeTest, AFolderWithoutRecursiveIsRefused) {
  // A wipe does not start at all.
  Result result = RunCli({"wipe", P("top/a.txt"), P("top")});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find(P("top") + ": is a folder"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(P("top/a.txt"))) << "nothing is wiped";
  // The other commands report it in its place, and -k goes on past it.
  result = RunCli({"hash", "-k", P("top"), P("top/a.txt")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("top") +
                            ": is a folder; use -r to take the files in it\n"
                            "lockwren-cli: 1 of 2 files failed\n");
  EXPECT_NE(result.out.find(P("top/a.txt")), std::string::npos);
}

TEST_F(CliTreeTest, RecursiveWipeRemovesTheFilesAndTheFoldersItEmptied) {
  const Result result = RunCli({"wipe", "-r", "-p", "1", P("top")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, LinkSkipped());
  // Only the link is left, and the folders that hold it.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"sub", "sub/link"}));
  EXPECT_EQ(ReadFile(P("outside.txt")), "not in the tree") << "links are never followed";

  fs::remove(P("top/sub/link"));
  fs::create_directories(P("top/sub/empty"));
  WriteFile(P("top/sub/again"), "x");
  // A folder named by "." is emptied, but stays, as with rm.
  EXPECT_EQ(RunCli({"wipe", "-r", P("top/sub/.")}).status, 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"sub"}));
  WriteFile(P("top/sub/again"), "x");
  EXPECT_EQ(RunCli({"wipe", "-r", P("top")}).status, 0);
  EXPECT_FALSE(fs::exists(P("top")));
}

// A person at a terminal: the password is typed twice without echo, a
// mismatch is refused and asked again, the progress line shows, and Ctrl+C
// cancels and removes the partial output.
TEST_F(CliTest, TerminalPasswordProgressAndCtrlC) {
  {
    std::ofstream(P("big.bin")).close();
    fs::resize_file(P("big.bin"), std::uintmax_t{512} << 20);  // sparse: no disk needed to read it
  }
  WriteFile(P("small"), "s");
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", P("small"), P("big.bin")};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  std::size_t seen = 0;  // each wait looks only at what came after the last one
  const auto waitFor = [&](const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto found = [&] { return screen.find(text, seen); };
    while (found() == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    if (found() == std::string::npos) return false;
    seen = found() + text.size();
    return true;
  };
  const auto type = [&](const std::string& text) {
    (void)!write(master, text.data(), text.size());
  };

  ASSERT_TRUE(waitFor("Enter password: ")) << screen;
  type("first\n");
  ASSERT_TRUE(waitFor("Verify password: ")) << screen;
  type("other\n");
  ASSERT_TRUE(waitFor("Could not verify password.")) << screen;
  ASSERT_TRUE(waitFor("Enter password: ")) << screen;
  type("first\n");
  ASSERT_TRUE(waitFor("Verify password: ")) << screen;
  type("first\n");
  EXPECT_EQ(screen.find("first"), std::string::npos) << "the password is not echoed";
  ASSERT_TRUE(waitFor("big.bin  file 2 of 2")) << screen;
  ASSERT_TRUE(waitFor(" %")) << screen;
  type("\x03");  // Ctrl+C
  waitFor("cancelled");
  EXPECT_EQ(ExitStatus(pid), 130) << screen;
  close(master);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"big.bin", "small", "small.lwx"}));
}

}  // namespace
