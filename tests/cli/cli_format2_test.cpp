// SPDX-License-Identifier: GPL-3.0-or-later
// lockwren-cli and format 2: --format, its cost options, exact names, times
// and modes, pipes both ways (a cut or damaged stream fails with exit 1),
// format 1 refused at a pipe with its reason, and the weak-password line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

namespace fs = std::filesystem;
using clitest::Argv;
using clitest::Exchange;
using clitest::ExitStatusOf;
using clitest::kCheapFormat2;
using clitest::kPassword;
using clitest::RandomText;
using clitest::ReadFile;
using clitest::Result;
using clitest::RunCli;
using clitest::With;
using clitest::WriteFile;

// Runs the tool with a terminal, on which the password is typed (twice when
// encrypting), and data on a pipe as standard input. What the terminal shows
// comes back as err.
Result RunWithTerminal(std::vector<std::string> arguments, const std::string& data,
                       bool typeTwice) {
  arguments.insert(arguments.begin(), LOCKWREN_CLI);
  int in[2], out[2];
  if (pipe(in) || pipe(out)) return {};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  Result result;
  const auto waitFor = [&](const std::string& text, std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result.err.find(text, from) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      result.err.append(buffer, static_cast<std::size_t>(got));
    }
    return result.err.find(text, from);
  };
  const std::string line = kPassword + "\n";
  std::size_t at = waitFor("Enter password: ", 0);
  (void)!write(master, line.data(), line.size());
  if (typeTwice) {
    at = waitFor("Verify password: ", at);
    (void)!write(master, line.data(), line.size());
  }
  std::string ignored;
  signal(SIGPIPE, SIG_IGN);
  std::thread terminal([&] { waitFor("\x01never\x01", at); });
  Exchange(in[1], data, out[0], &result.out, -1, &ignored);
  result.status = ExitStatusOf(pid);
  terminal.join();
  close(master);
  return result;
}

class CliFormat2Test : public clitest::ScratchFolderTest {
 protected:
  CliFormat2Test() : ScratchFolderTest("lockwren-cli-format2-test") {}

  // A format 2 file of text under name.lwx, made from a plain file of that name.
  void Encrypt2(const std::string& name, const std::string& text) {
    WriteFile(P(name), text);
    const Result result =
        RunCli(With({"encrypt", "-s", "-q"}, With(kCheapFormat2, {P(name)})), kPassword + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    fs::remove(P(name));
  }
};

TEST_F(CliFormat2Test, NamesTimesAndModesComeBackExactly) {
  const std::vector<std::string> names = {"id_ed25519", "known_hosts", "my_notes",
                                          ".profile",   "report.pdf",  "archive.tar.gz"};
  for (const std::string& name : names) {
    WriteFile(P(name), RandomText(70000, static_cast<unsigned>(name.size())));
    chmod(P(name).c_str(), 0640);
    const timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 123456789}};
    utimensat(AT_FDCWD, P(name).c_str(), times, 0);
    fs::copy_file(P(name), P(name + ".orig"));
  }
  std::vector<std::string> arguments = With({"encrypt", "-s", "-2", "--kdf-memory=1"}, {});
  for (const std::string& name : names) arguments.push_back(P(name));
  Result result = RunCli(arguments, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  for (const std::string& name : names) fs::remove(P(name));

  arguments = {"decrypt", "-s"};
  for (const char* lwx : {"id_ed25519.lwx", "known_hosts.lwx", "my_notes.lwx", "_profile.lwx",
                          "report_pdf.lwx", "archive.tar_gz.lwx"})
    arguments.push_back(P(lwx));
  result = RunCli(arguments, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(P(name)), ReadFile(P(name + ".orig")));
    struct stat info {};
    ASSERT_EQ(stat(P(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1500000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 123456789);
  }
  EXPECT_FALSE(fs::exists(P("id.ed25519")));
}

// One Argon2id for the run, also with two files in flight on two lanes: every
// file has the run's salt, and a nonce (so keys) of its own.
TEST_F(CliFormat2Test, OneRunSharesOneSaltAndEachFileHasItsOwnNonce) {
  std::vector<std::string> arguments = With({"encrypt", "-s", "-q"}, kCheapFormat2);
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    WriteFile(P(name), RandomText(100000, static_cast<unsigned>(name[0])));
    arguments.push_back(P(name));
  }
  ASSERT_EQ(RunCli(arguments, kPassword + "\n").status, 0);
  std::set<std::string> salts, nonces;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    const std::string file = ReadFile(P(std::string(name) + ".lwx"));
    ASSERT_GE(file.size(), 90u);
    salts.insert(file.substr(22, 16));
    nonces.insert(file.substr(38, 16));
  }
  EXPECT_EQ(salts.size(), 1u);
  EXPECT_EQ(nonces.size(), 5u);
}

TEST_F(CliFormat2Test, ARenamedFileTakesItsNewNameAndMinusOChoosesOne) {
  Encrypt2("my_notes", "the notes");
  fs::rename(P("my_notes.lwx"), P("letter_txt.lwx"));
  Result result = RunCli({"decrypt", "-s", P("letter_txt.lwx")}, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(P("letter.txt")), "the notes");
  result = RunCli({"decrypt", "-s", "-o", P("chosen"), P("letter_txt.lwx")}, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(P("chosen")), "the notes");
  // -o keeps every rule of a target: nothing is overwritten.
  result = RunCli({"decrypt", "-s", "-o", P("chosen"), P("letter_txt.lwx")}, kPassword + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("letter_txt.lwx") +
                            ": chosen already exists; rename or remove it first (Error Code 17 "
                            "EEXIST, open)\n");
}

TEST_F(CliFormat2Test, DecryptingToStandardOutput) {
  const std::string text = RandomText(9 * 65536 + 11);
  Encrypt2("data.bin", text);
  Result result = RunCli({"decrypt", "-s", "-o", "-", P("data_bin.lwx")}, kPassword + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out == text) << result.out.size();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"data_bin.lwx"}));

  // Cut short at a chunk boundary: only chunks that passed come out, and exit 1.
  const std::string whole = ReadFile(P("data_bin.lwx"));
  for (const std::size_t cut : {std::size_t{11 + 16}, std::size_t{11 + 16 + 4 * 65552},
                                std::size_t{11 + 16 + 5 * 65552 - 1000}}) {
    SCOPED_TRACE(cut);
    WriteFile(P("cut.lwx"), whole.substr(0, whole.size() - cut));
    result = RunCli({"decrypt", "-s", "-o", "-", P("cut.lwx")}, kPassword + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "lockwren-cli: " + P("cut.lwx") +
                              ": The file is damaged or cut short (Error Code E04C0172, "
                              "EVP_DecryptFinal_ex)\n");
    EXPECT_EQ(result.out.size() % 65536, 0u);
    EXPECT_LT(result.out.size(), text.size());
    EXPECT_EQ(result.out, text.substr(0, result.out.size()));
  }
}

TEST_F(CliFormat2Test, EncryptingStandardInputWithThePasswordOnTheTerminal) {
  const std::string text = RandomText(5 * 65536 + 3);
  Result result =
      RunWithTerminal(With({"encrypt"}, With(kCheapFormat2, {"-o", P("in.lwx"), "-"})), text, true);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.lwx"}));
  struct stat info {};
  ASSERT_EQ(stat(P("in.lwx").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a stream's plain text stays private";

  // And back, from standard input to standard output.
  result = RunWithTerminal({"decrypt", "-o", "-", "-"}, ReadFile(P("in.lwx")), false);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out == text);
  result = RunWithTerminal({"verify", "-"}, ReadFile(P("in.lwx")), false);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");

  // A stream cut short, or damaged, fails with exit 1.
  const std::string sealed = ReadFile(P("in.lwx"));
  for (const std::string& broken :
       {sealed.substr(0, sealed.size() - 20), sealed.substr(0, 90 + 40 + 2 * 65552),
        sealed.substr(0, 1000) + "x" + sealed.substr(1001)}) {
    result = RunWithTerminal({"decrypt", "-o", "-", "-"}, broken, false);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The file is damaged or cut short"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, text.substr(0, result.out.size()));
  }
  // Decrypted from a stream into a file, under -o's rules.
  result = RunWithTerminal({"decrypt", "-o", P("out.bin"), "-"}, sealed, false);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ReadFile(P("out.bin")) == text);
}

TEST_F(CliFormat2Test, FormatOneAndPipesAreRefusedWithTheReason) {
  WriteFile(P("old"), "format one");
  ASSERT_EQ(RunCli({"encrypt", "-s", "-q", P("old")}, kPassword + "\n").status, 0);
  Result result = RunCli({"decrypt", "-s", "-o", "-", P("old.lwx")}, kPassword + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("old.lwx") +
                            ": A file in format 1 cannot be read from or written to a pipe: its "
                            "tags come at its end, so no byte could be checked before all of it "
                            "was read (Error Code E04C0173, pread)\n");
  EXPECT_EQ(result.out, "");

  result = RunWithTerminal({"decrypt", "-o", "-", "-"}, ReadFile(P("old.lwx")), false);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("A file in format 1 cannot be read from or written to a pipe"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "");

  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"encrypt", "-o", P("x.lwx"), "-"},
           {"encrypt", "--format=1", "-o", "-", P("old")},
       }) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    result = RunCli(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("format 1 cannot go through a pipe: its tags come at the end of "
                              "the file"),
              std::string::npos)
        << result.err;
  }
}

TEST_F(CliFormat2Test, CommandLinesThatMakeNoSenseExitWithTwo) {
  WriteFile(P("a"), "a");
  WriteFile(P("b"), "b");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"encrypt", "--format=3", P("a")}, "--format takes 1 or 2"},
      {{"encrypt", "--kdf-memory=64", P("a")}, "add --format=2"},
      {{"encrypt", "-2", "--kdf-memory=0", P("a")}, "--kdf-memory takes a number of MiB"},
      {{"encrypt", "-2", "--kdf-memory=4097", P("a")}, "from 1 to 4096"},
      {{"encrypt", "-2", "--kdf-passes=65", P("a")}, "--kdf-passes takes a number from 1 to 64"},
      {{"encrypt", "-2", "--kdf-passes=x", P("a")}, "--kdf-passes takes a number"},
      {{"encrypt", "-2", "-o", P("o"), P("a"), P("b")}, "-o takes exactly one FILE"},
      {{"decrypt", "-r", "-o", P("o"), P("a")}, "-o takes exactly one FILE"},
      {{"encrypt", "-2", "-s", "-o", P("o"), "-"}, "standard input cannot carry both"},
      {{"encrypt", "-2", "-"}, "standard input has no name to write beside: give -o OUT.lwx"},
      {{"decrypt", "-"}, "standard input has no name to write beside: give -o OUT,"},
      {{"decrypt", "-", P("a")}, "- (standard input) must be the only FILE"},
      {{"verify", "-o", P("o"), P("a")}, "unrecognized option"},
      {{"decrypt", "--format=2", P("a")}, "unrecognized option"},
  };
  for (const auto& [arguments, words] : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Result result = RunCli(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(words), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos);
  }
}

// Encrypted bytes are never sent to a terminal: refused before the password
// is asked for.
TEST_F(CliFormat2Test, EncryptedBytesAreNotWrittenToATerminal) {
  WriteFile(P("a"), "a");
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", "-2", "-o", "-", P("a")};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  char buffer[512];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
    screen.append(buffer, static_cast<std::size_t>(got));
  EXPECT_EQ(ExitStatusOf(pid), 2);
  close(master);
  EXPECT_NE(screen.find("encrypted bytes are not written to a terminal"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("password"), std::string::npos) << screen;
}

TEST_F(CliFormat2Test, AWeakPasswordIsToldAboutUnlessQuiet) {
  WriteFile(P("a"), "a");
  Result result = RunCli({"encrypt", "-s", P("a")}, "password1\n");
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(
      result.err.rfind("lockwren-cli: warning: a weak password: one GPU would guess it in ", 0), 0u)
      << result.err;
  EXPECT_NE(result.err.find(" in format 1; format 2 would make that "), std::string::npos);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  fs::remove(P("a.lwx"));
  result = RunCli(With({"encrypt", "-s"}, With(kCheapFormat2, {P("a")})), "password1\n");
  EXPECT_NE(result.err.find(" in format 2\n"), std::string::npos) << result.err;
  fs::remove(P("a.lwx"));
  result = RunCli({"encrypt", "-s", "-q", P("a")}, "password1\n");
  EXPECT_EQ(result.err, "");
  // Decrypting says nothing of it: the password is what it is.
  result = RunCli({"decrypt", "-s", "-o", P("b"), P("a.lwx")}, "password1\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

}  // namespace
