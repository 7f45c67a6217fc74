// lockwren-cli as a script or a person at a terminal uses it.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

std::vector<char*> Argv(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RandomText(std::size_t size) {
  std::mt19937 generator(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(generator());
  return text;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lockwren-cli-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }
  std::string P(const std::string& name) const { return (m_folder / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path m_folder;
};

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
  EXPECT_EQ(version.out, "lockwren-cli 15.1.5\n");
}

TEST_F(CliTest, EncryptThenDecryptRestoresEveryFileBesideItsSource) {
  const std::string big = RandomText(200000), small = "short text";
  WriteFile(P("report.pdf"), big);
  WriteFile(P("a_b"), small);
  Result result = RunCli({"encrypt", "--password-stdin", P("report.pdf"), P("a_b")}, "pässword\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(fs::file_size(P("report_pdf.lwx")), 200036u);
  EXPECT_EQ(fs::file_size(P("a_b.lwx")), small.size() + 20);

  fs::rename(P("report.pdf"), P("original.pdf"));
  fs::remove(P("a_b"));
  result = RunCli({"decrypt", "--password-stdin", "--quiet", P("report_pdf.lwx"), P("a_b.lwx")},
                  "pässword\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(P("report.pdf")), big);
  EXPECT_EQ(ReadFile(P("a.b")), small) << "the underscore becomes the extension's dot";
}

TEST_F(CliTest, FirstFailureEndsTheRunAndKeepsEarlierResults) {
  WriteFile(P("one"), "1");
  WriteFile(P("three"), "3");
  const Result result =
      RunCli({"encrypt", "--password-stdin", P("one"), P("two"), P("three")}, "pw\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "lockwren-cli: " + P("two") +
                            ": Error Code 2: No such file or directory (CreateFile)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"one", "one.lwx", "three"}));
}

TEST_F(CliTest, ExistingOutputIsNeverOverwritten) {
  WriteFile(P("notes.txt"), "new");
  WriteFile(P("notes_txt.lwx"), "keep me");
  const Result result = RunCli({"encrypt", "--password-stdin", P("notes.txt")}, "pw\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lockwren-cli: " + P("notes.txt") + ": Error Code 11: File exists (CreateFile)\n");
  EXPECT_EQ(ReadFile(P("notes_txt.lwx")), "keep me");
}

TEST_F(CliTest, WrongPasswordFailsAndLeavesNoPlainFile) {
  WriteFile(P("secret.txt"), RandomText(100000));
  ASSERT_EQ(RunCli({"encrypt", "--password-stdin", P("secret.txt")}, "right\n").status, 0);
  fs::remove(P("secret.txt"));
  const Result result = RunCli({"decrypt", "--password-stdin", P("secret_txt.lwx")}, "wrong\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lockwren-cli: " + P("secret_txt.lwx") +
                ": Error Code C000A002: The computed authentication tag did not match the "
                "input authentication tag. (BCryptDecrypt)\n");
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
  const Result noTerminal = RunCli({"encrypt", P("file")});
  EXPECT_EQ(noTerminal.status, 130) << "no terminal to ask: nothing is done";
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
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, line);
  EXPECT_NE(result.err.find("(CreateFileMapping)"), std::string::npos);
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
  EXPECT_NE(link.err.find("(SetFileAttributes)"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(P("link")));
}

// A person at a terminal: the password is typed twice without echo, a
// mismatch is refused and asked again, the progress line shows, and Ctrl+C
// cancels and removes the partial output.
TEST_F(CliTest, TerminalPasswordProgressAndCtrlC) {
  {
    std::ofstream(P("big.bin")).close();
    fs::resize_file(P("big.bin"), std::uintmax_t{512} << 20);  // sparse: no disk needed to read it
  }
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::string> arguments = {LOCKWREN_CLI, "encrypt", P("big.bin")};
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
  ASSERT_TRUE(waitFor(" %")) << screen;
  EXPECT_NE(screen.find("big.bin"), std::string::npos) << screen;
  type("\x03");  // Ctrl+C
  waitFor("cancelled");
  EXPECT_EQ(ExitStatus(pid), 130) << screen;
  close(master);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"big.bin"}));
}

}  // namespace
