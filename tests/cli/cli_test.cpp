// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli as a script or a person at a terminal uses it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

namespace fs = std::filesystem;
using clitest::Argv;
using clitest::ExitStatusOf;
using clitest::kPassword;
using clitest::RandomText;
using clitest::ReadFile;
using clitest::Result;
using clitest::RunCli;
using clitest::RunProgram;
using clitest::WriteFile;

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
  EXPECT_EQ(result.err,
            "lockwren-cli: note: a_b will come back as a.b when decrypted: format 1 does not keep "
            "names; format 2 keeps them (--format=2)\n");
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

// A failure that shows only on the way (a damaged file, found by its tag)
// ends the run there; what was done before it stays.
TEST_F(CliTest, FirstFailureEndsTheRunAndKeepsEarlierResults) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  ASSERT_EQ(RunCli({"encrypt", "-s", P("one"), P("three")}, kPasswordLine).status, 0);
  fs::remove(P("one"));
  fs::remove(P("three"));
  WriteFile(P("two.lwx"), RandomText(100));
  const Result result =
      RunCli({"decrypt", "-s", P("one.lwx"), P("two.lwx"), P("three.lwx")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("two.lwx") +
                            ": The password is wrong, or the file is damaged (Error Code C000A002, "
                            "EVP_DecryptFinal_ex)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "one.lwx", "three.lwx", "two.lwx"}));
}

TEST_F(CliTest, ExistingOutputIsNeverOverwritten) {
  WriteFile(P("notes.txt"), "new");
  WriteFile(P("notes_txt.lwx"), "keep me");
  const Result result = RunCli({"encrypt", "--password-stdin", P("notes.txt")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("notes.txt") +
                            ": notes_txt.lwx already exists; rename or remove it first (Error Code "
                            "17 EEXIST, open)\n");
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
                            "EVP_DecryptFinal_ex)\n");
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
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file"}));
  // No terminal to ask on (a script, cron): say so, as bad usage. (The
  // files are fine: they are looked at first.)
  ASSERT_EQ(RunCli({"encrypt", "-s", "-q", P("file")}, kPasswordLine).status, 0);
  fs::rename(P("file"), P("plain"));
  for (const auto& [command, file] :
       {std::pair{"encrypt", "plain"}, std::pair{"decrypt", "file.lwx"},
        std::pair{"verify", "file.lwx"}}) {
    const Result noTerminal = RunCli({command, P(file)});
    EXPECT_EQ(noTerminal.status, 2) << command;
    EXPECT_EQ(noTerminal.err,
              "lockwren-cli: no terminal to ask for the password; use --password-stdin, "
              "--password-fd=N or --password-file=FILE\n");
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"file.lwx", "plain"}));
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
  EXPECT_EQ(ExitStatusOf(pid), 130);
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
  EXPECT_EQ(link.err, "lockwren-cli: " + P("link") +
                          ": is a symbolic link; not followed (Error Code 40 ELOOP, "
                          "lstat)\n");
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

// Files whose size says nothing of their contents (0 under /proc, a page
// under /sys) are hashed to their end: sha256sum reads the lines back.
TEST_F(CliTest, HashReadsFilesToTheirEndWhateverTheirSizeSays) {
  std::vector<std::string> arguments = {"hash"};
  for (const char* path : {"/proc/version", "/sys/devices/system/cpu/online"})
    if (fs::exists(path)) arguments.push_back(path);
  const Result result = RunCli(arguments);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"),
            std::string::npos)
      << "not the digest of nothing";
  WriteFile(m_folder / "SUMS", result.out);
  const std::string check =
      "sha256sum --check --strict --quiet '" + (m_folder / "SUMS").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << result.out;
}

// "hash -" reads standard input through a pipe, as "sha256sum -" does, and
// names it "-"; sha256sum --check reads that line back against the same bytes.
TEST_F(CliTest, HashOfStandardInput) {
  for (const std::string& input : {RandomText(300000), std::string("one line\n"), std::string()}) {
    SCOPED_TRACE(input.size());
    const Result result = RunCli({"hash", "-"}, input);
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(result.out.size(), 64u + 4u) << result.out;
    EXPECT_EQ(result.out.substr(64), "  -\n");
    WriteFile(P("input"), input);
    WriteFile(P("SUMS"), result.out);
    const std::string check =
        "sha256sum --check --strict --quiet '" + P("SUMS") + "' < '" + P("input") + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << result.out;
  }
  // Among named files, in its place; "./-" is a file of that name.
  WriteFile(P("a"), "abc");
  WriteFile(P("-"), "abc");
  const std::string abc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  const fs::path before = fs::current_path();
  fs::current_path(m_folder);
  const Result mixed = RunCli({"hash", P("a"), "-", "./-"}, "abc");
  fs::current_path(before);
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(mixed.out, abc + "  " + P("a") + "\n" + abc + "  -\n" + abc + "  ./-\n");
  // No folder to walk.
  const Result refused = RunCli({"hash", "-r", "-"});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("- (standard input) is no folder to walk"), std::string::npos)
      << refused.err;
}

TEST_F(CliTest, KeepGoingRunsEveryFileAndCountsTheFailures) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  Result result = RunCli({"encrypt", "-s", "-k", P("one"), P("two"), P("three")}, kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("two") +
                            ": No such file or directory (Error Code 2 ENOENT, open)\n"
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
                            "C000A002, EVP_DecryptFinal_ex)\n"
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
  EXPECT_EQ(result.err, missing + "open)\nlockwren-cli: 1 of 5 files failed\n");

  // Each line is the one a run of its file alone gives.
  for (const std::string& path : {P("large"), P("s2")}) {
    const Result alone = RunCli({"hash", path});
    EXPECT_NE(result.out.find(alone.out), std::string::npos) << path;
  }

  // Encrypting, two failures among them: both told, in the order of the
  // list, before anything starts.
  result = RunCli(
      {"encrypt", "-s", "-k", P("large"), P("s1"), P("missing"), P("s2"), P("gone"), P("s3")},
      kPasswordLine);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, missing + "open)\nlockwren-cli: " + P("gone") +
                            ": No such file or directory (Error Code 2 ENOENT, open)\n"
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
                            "C000A002, EVP_DecryptFinal_ex)\n");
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
  EXPECT_EQ(ExitStatusOf(pid), 130) << screen;
  close(master);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"big.bin", "small", "small.lwx"}));
}

// Empty files are files like any other: a folder with a .gitkeep or an
// empty __init__.py encrypts whole, and decrypts back to the same.
TEST_F(CliTest, EmptyFilesEncryptAndDecryptInABatch) {
  fs::create_directories(P("pkg"));
  WriteFile(P("pkg/.gitkeep"), "");
  WriteFile(P("pkg/__init__.py"), "");
  WriteFile(P("pkg/main.py"), "print('hello')\n");
  Result result = RunCli({"encrypt", "-s", "-r", P("pkg")}, "pw\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(fs::file_size(P("pkg/_gitkeep.lwx")), 20u) << "an empty file is its trailer alone";
  EXPECT_EQ(fs::file_size(P("pkg/__init___py.lwx")), 20u);
  for (const char* name : {"pkg/.gitkeep", "pkg/__init__.py", "pkg/main.py"})
    fs::rename(P(name), P(std::string(name) + ".orig"));
  result = RunCli({"verify", "-s", "-r", P("pkg")}, "pw\n");
  EXPECT_EQ(result.status, 0) << result.err;
  result = RunCli({"decrypt", "-s", "-r", P("pkg")}, "pw\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(P("pkg/.gitkeep")));
  EXPECT_EQ(fs::file_size(P("pkg/.gitkeep")), 0u);
  EXPECT_EQ(fs::file_size(P("pkg/__init__.py")), 0u);
  EXPECT_EQ(ReadFile(P("pkg/main.py")), "print('hello')\n");
  // Another password does not open an empty file either.
  fs::remove(P("pkg/.gitkeep"));
  result = RunCli({"decrypt", "-s", P("pkg/_gitkeep.lwx")}, "other\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The password is wrong"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(P("pkg/.gitkeep")));
}

// Failures say what is wrong in words that fit, the code and the failed
// function after them.
TEST_F(CliTest, FailuresSayPlainlyWhatIsWrong) {
  WriteFile(P("notes.txt"), "plain text");  // shorter than any encrypted file
  WriteFile(P("photo.jpg"), RandomText(5000));
  WriteFile(P("kept"), "kept");
  fs::permissions(P("kept"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_hard_link(P("kept"), P("kept-too"));
  fs::create_directories(P("folder"));
  WriteFile(P("folder/inside.txt"), "inside");
  fs::create_directory_symlink(P("folder"), P("folderlink"));
  struct Row {
    std::vector<std::string> arguments;
    std::string line;
  };
  const Row rows[] = {
      {{"wipe", "-p1", P("kept")},
       P("kept") +
           ": has 2 hard links; refused, since wiping it would not remove the data (Error Code "
           "31 EMLINK, lstat)"},
      {{"wipe", "-p1", P("folderlink") + "/"},
       P("folderlink") + ": is a symbolic link; not followed (Error Code 40 ELOOP, "
                         "lstat)"},
      {{"decrypt", "-s", P("notes.txt")},
       P("notes.txt") + ": is not a Lockwren file (Error Code 22 EINVAL, statx)"},
      {{"verify", "-s", P("photo.jpg")},
       P("photo.jpg") + ": is not a Lockwren file, or the password is wrong (Error Code "
                        "C000A002, EVP_DecryptFinal_ex)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.arguments));
    const Result result = RunCli(row.arguments, "pw\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "lockwren-cli: " + row.line + "\n");
  }
  // A refused wipe changes nothing, not even the permissions.
  for (const char* name : {"kept", "kept-too"}) {
    EXPECT_EQ(ReadFile(P(name)), "kept");
    EXPECT_EQ(fs::status(P(name)).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  EXPECT_EQ(ReadFile(P("folder/inside.txt")), "inside");
  EXPECT_FALSE(fs::exists(P("notes")));
}

// Names that format 1 does not bring back are told about once, with the way out.
TEST_F(CliTest, EncryptingNamesThatWillNotComeBackSaysSoOnce) {
  for (const char* name : {"id_ed25519", "known_hosts", "notes.txt"}) WriteFile(P(name), name);
  Result result =
      RunCli({"encrypt", "-s", P("id_ed25519"), P("known_hosts"), P("notes.txt")}, kPasswordLine);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "lockwren-cli: note: id_ed25519 will come back as id.ed25519 when decrypted, and 1 "
            "other name will change too: format 1 does not keep names; format 2 keeps them "
            "(--format=2)\n");
  EXPECT_TRUE(fs::exists(P("id_ed25519.lwx")));
  fs::remove(P("notes_txt.lwx"));
  result = RunCli({"encrypt", "-s", P("notes.txt")}, kPasswordLine);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "") << "a name that comes back needs no word";
}

// "link/" is the link, not the folder it points to: with -r it is skipped
// like any link, without it a wipe refuses it.
TEST_F(CliTest, ANamedLinkIsALinkWithOrWithoutATrailingSlash) {
  fs::create_directories(P("elsewhere"));
  WriteFile(P("elsewhere/keep.txt"), "keep me");
  fs::create_directory_symlink(P("elsewhere"), P("linkeddir"));
  struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string skipped = ": skipped: a symbolic link, not followed\n";
  for (const Row& row : {
           Row{{"wipe", "-r", "-p1", P("linkeddir") + "/"},
               0,
               "lockwren-cli: " + P("linkeddir") + "/" + skipped},
           Row{{"wipe", "-r", "-p1", P("linkeddir") + "//"},
               0,
               "lockwren-cli: " + P("linkeddir") + "//" + skipped},
           Row{{"hash", "-r", P("linkeddir") + "/"},
               0,
               "lockwren-cli: " + P("linkeddir") + "/" + skipped},
           Row{{"wipe", "-p1", P("linkeddir") + "/"},
               1,
               "lockwren-cli: " + P("linkeddir") +
                   ": is a symbolic link; not followed (Error Code 40 ELOOP, "
                   "lstat)\n"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(row.arguments));
    const Result result = RunCli(row.arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(P("elsewhere/keep.txt")), "keep me");
    EXPECT_TRUE(fs::is_symlink(P("linkeddir")));
  }
}

// What a killed run left (a hidden part nobody holds locked) goes with the
// next command that touches its folder; a part that a running Lockwren
// holds stays, and no command takes either for a file of the user's.
TEST_F(CliTest, CommandsRemoveAbandonedPartsAndLeaveHeldOnesAlone) {
  WriteFile(P("seed"), "seed");
  ASSERT_EQ(RunCli({"encrypt", "-s", P("seed")}, "pw\n").status, 0);
  const std::string encrypted = ReadFile(P("seed.lwx"));
  struct Row {
    std::vector<std::string> arguments;  // "DIR" stands for the row's folder
  };
  int row = 0;
  for (const Row& r : {Row{{"hash", "DIR/file"}}, Row{{"verify", "-s", "DIR/file.lwx"}},
                       Row{{"wipe", "-p1", "DIR/file"}}, Row{{"hash", "-r", "DIR"}},
                       Row{{"encrypt", "-s", "-r", "DIR"}}, Row{{"decrypt", "-s", "-r", "DIR"}},
                       Row{{"wipe", "-r", "-p0", "DIR"}}}) {
    const std::string folder = P("row" + std::to_string(row++));
    SCOPED_TRACE(::testing::PrintToString(r.arguments));
    fs::create_directories(folder);
    WriteFile(folder + "/file", "file");
    WriteFile(folder + "/file.lwx", encrypted);
    WriteFile(folder + "/.lockwren-123.part", "left by a kill");
    WriteFile(folder + "/.lockwren-456.part", "being written");
    WriteFile(folder + "/.lockwren-x.part", "not one of ours");
    const int held = open((folder + "/.lockwren-456.part").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::vector<std::string> arguments;
    for (const std::string& argument : r.arguments)
      arguments.push_back(argument.rfind("DIR", 0) == 0 ? folder + argument.substr(3) : argument);
    const Result result = RunCli(arguments, "pw\n");
    close(held);
    EXPECT_FALSE(fs::exists(folder + "/.lockwren-123.part"));
    EXPECT_EQ(ReadFile(folder + "/.lockwren-456.part"), "being written");
    EXPECT_EQ(result.out.find(".lockwren-456"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find(".lockwren-456"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder + "/_lockwren-456.lwx"));
    EXPECT_TRUE(fs::exists(folder + "/.lockwren-x.part") ||
                (r.arguments[0] == "wipe" && r.arguments[1] == "-r"))
        << "other names are the user's own";
  }
}

// Ctrl+C during a wipe: what was overwritten is synced, the file goes, and
// the report says how far the wipe got.
TEST_F(CliTest, ACancelledWipeSaysHowFarItGot) {
  {
    const std::string mebibyte = RandomText(1 << 20);
    std::ofstream big(P("big.bin"), std::ios::binary);
    for (int i = 0; i < 256; ++i) big << mebibyte;
  }
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::string> arguments = {LOCKWREN_CLI, "wipe", "-p3", P("big.bin")};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  const auto readUntil = [&](const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (screen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return screen.find(text) != std::string::npos;
  };
  ASSERT_TRUE(readUntil("pass 1 of 3")) << screen;
  (void)!write(master, "\x03", 1);  // Ctrl+C
  readUntil("deleted\r\n");
  EXPECT_EQ(ExitStatusOf(pid), 130) << screen;
  close(master);
  const std::string said = "big.bin: cancelled during pass ";
  const auto at = screen.find(said);
  ASSERT_NE(at, std::string::npos) << screen;
  int pass = 0, passes = 0, percent = -1;
  char rest[64] = {};
  ASSERT_EQ(std::sscanf(screen.c_str() + at + said.size(),
                        "%d of %d at %d %%; the file was %63[a-z]", &pass, &passes, &percent, rest),
            4)
      << screen.substr(at);
  EXPECT_GE(pass, 1);
  EXPECT_LE(pass, 3);
  EXPECT_EQ(passes, 3);
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 100);
  EXPECT_STREQ(rest, "deleted");
  EXPECT_TRUE(Entries().empty());
}

// Whether this process may make namespaces of its own (unshare -rm): the
// reason why not, or nothing.
std::string WhyNoNamespaces() {
  const Result probe = RunProgram({"unshare", "-rm", "true"});
  if (probe.status == 0) return {};
  return "unshare -rm is not allowed here (exit " + std::to_string(probe.status) + ": " +
         probe.err + "); mount points cannot be made for the test";
}

// -r works on the folders it was given, on their own mount: a bind mount
// inside, of a folder or of a file, is skipped like a link, whatever the
// command, and nothing in it is touched.
class CliMountTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    if (const std::string why = WhyNoNamespaces(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(P("elsewhere"));
    WriteFile(P("elsewhere/data.txt"), "data elsewhere");
    WriteFile(P("elsewhere/single.txt"), "single elsewhere");
    WriteFile(P("elsewhere/secret.txt"), "secret elsewhere");
    ASSERT_EQ(RunCli({"encrypt", "-s", P("elsewhere/secret.txt")}, kPasswordLine).status, 0);
    fs::remove(P("elsewhere/secret.txt"));
    m_elsewhere = Snapshot(P("elsewhere"));
  }

  // A fresh project/: files of its own, an encrypted one, and the places
  // the mounts go to.
  void MakeProject() {
    fs::remove_all(P("project"));
    fs::create_directories(P("project/sub"));
    fs::create_directories(P("project/mnt"));
    WriteFile(P("project/own.txt"), "own");
    WriteFile(P("project/sub/deep.txt"), "deep");
    WriteFile(P("project/file-mnt"), "under the file mount");
    fs::copy_file(P("elsewhere/secret_txt.lwx"), P("project/sub/copy_txt.lwx"));
  }

  // lockwren-cli in a mount namespace of its own, where project/mnt shows
  // elsewhere/ and project/file-mnt shows elsewhere/single.txt.
  Result RunWithMounts(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> argv = {
        "unshare",
        "-rm",
        "sh",
        "-c",
        "set -e; mount --bind \"$1\" \"$2\"; mount --bind \"$3\" \"$4\"; shift 4; exec \"$@\"",
        "sh",
        P("elsewhere"),
        P("project/mnt"),
        P("elsewhere/single.txt"),
        P("project/file-mnt"),
        LOCKWREN_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, input);
  }

  static std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      files[entry.path().lexically_relative(folder).string()] =
          entry.is_regular_file() ? ReadFile(entry.path()) : "(folder)";
    return files;
  }

  std::map<std::string, std::string> m_elsewhere;
};

TEST_F(CliMountTest, RecursiveCommandsDoNotEnterMounts) {
  const std::string mounts = "lockwren-cli: " + P("project/file-mnt") +
                             ": skipped: a mount point, not entered\n"
                             "lockwren-cli: " +
                             P("project/mnt") + ": skipped: a mount point, not entered\n";
  using Names = std::vector<std::string>;
  const Names made = {"file-mnt", "mnt", "own.txt", "sub", "sub/copy_txt.lwx", "sub/deep.txt"};
  struct Row {
    std::vector<std::string> arguments;
    std::size_t hashed;  // lines on standard output
    Names after;         // project/ afterwards
  };
  for (const Row& row : {
           Row{{"hash", "-r", P("project")}, 3, made},
           Row{{"verify", "-s", "-r", P("project")}, 0, made},
           Row{{"encrypt", "-s", "-r", P("project")},
               0,
               {"file-mnt", "mnt", "own.txt", "own_txt.lwx", "sub", "sub/copy_txt.lwx",
                "sub/deep.txt", "sub/deep_txt.lwx"}},
           Row{{"decrypt", "-s", "-r", P("project")},
               0,
               {"file-mnt", "mnt", "own.txt", "sub", "sub/copy.txt", "sub/copy_txt.lwx",
                "sub/deep.txt"}},
           // The wipe takes the project's own files and leaves the mount points.
           Row{{"wipe", "-r", "-p1", P("project")}, 0, {"file-mnt", "mnt"}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(row.arguments));
    MakeProject();
    const Result result = RunWithMounts(row.arguments, kPasswordLine);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, mounts);
    EXPECT_EQ(static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n')),
              row.hashed)
        << result.out;
    EXPECT_EQ(result.out.find("mnt"), std::string::npos) << result.out;
    Names after;
    for (const auto& entry : fs::recursive_directory_iterator(P("project")))
      after.push_back(entry.path().lexically_relative(P("project")).string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(Snapshot(P("elsewhere")), m_elsewhere) << "nothing behind a mount is touched";
    EXPECT_EQ(ReadFile(P("project/file-mnt")), "under the file mount");
  }
}

// -r refuses "/" however it is spelled, before any work, as rm does. Tried
// in a root of the test's own (a chroot into the scratch folder, the
// system's programs bound in read-only): a wipe that went ahead could reach
// nothing but the canary.
TEST_F(CliTest, RecursiveRefusesTheRootFolder) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime needs /proc, which the throw-away root lacks;
  // the plain build runs this test.
  GTEST_SKIP() << "needs /proc inside the throw-away root under AddressSanitizer";
#endif
  if (const std::string why = WhyNoNamespaces(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directories(P("root"));
  WriteFile(P("root/canary.txt"), "canary");
  const std::string script =
      "set -e; r=$1; shift;"
      "for d in usr bin lib lib64 sbin; do"
      "  if [ -L /$d ]; then ln -sfn \"$(readlink /$d)\" \"$r/$d\";"
      "  elif [ -d /$d ]; then mkdir -p \"$r/$d\"; mount --bind /$d \"$r/$d\";"
      "    mount -o remount,bind,ro \"$r/$d\"; fi;"
      "done;"
      "dir=$(dirname \"$1\"); mkdir -p \"$r$dir\"; mount --bind \"$dir\" \"$r$dir\";"
      "mount -o remount,bind,ro \"$r$dir\";"
      "exec chroot \"$r\" \"$@\"";
  struct Row {
    std::vector<std::string> arguments;
  };
  for (const char* root : {"/", "//", "/.", "/..", "/usr/..", "/usr/../"}) {
    for (const Row& row :
         {Row{{"wipe", "-r", "-p0", root}}, Row{{"wipe", "-rk", root}}, Row{{"hash", "-r", root}},
          Row{{"encrypt", "-s", "-r", root}}, Row{{"verify", "-s", "-r", root}}}) {
      SCOPED_TRACE(::testing::PrintToString(row.arguments));
      std::vector<std::string> argv = {"unshare", "-rm", "sh",      "-c",
                                       script,    "sh",  P("root"), LOCKWREN_CLI};
      argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
      const Result result = RunProgram(argv, "pw\n");
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, std::string("lockwren-cli: ") + root +
                                ": is the root folder, which -r does not take; nothing was "
                                "done\n");
      EXPECT_EQ(result.out, "");
      ASSERT_EQ(ReadFile(P("root/canary.txt")), "canary");
    }
  }
  // Not the root: the same chroot takes a folder's files.
  std::vector<std::string> argv = {"unshare", "-rm",        "sh",   "-c", script,       "sh",
                                   P("root"), LOCKWREN_CLI, "hash", "-r", "/canary.txt"};
  const Result result = RunProgram(argv);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("  /canary.txt"), std::string::npos) << result.out;
}

}  // namespace
