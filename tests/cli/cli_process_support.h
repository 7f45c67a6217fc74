// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests that run lockwren-cli as a process share: a scratch folder
// for each test, file contents, argument vectors for exec, and the
// exchange with a running process.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

inline std::vector<char*> Argv(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

// Bytes that look like nothing in particular, the same for one seed.
inline std::string RandomText(std::size_t size, unsigned seed = 7) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(generator());
  return text;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// With exactly these permission bits, whatever the umask.
inline void WriteFile(const fs::path& path, const std::string& content, unsigned mode) {
  WriteFile(path, content);
  chmod(path.c_str(), mode);
}

// What a finished process printed, and how it ended.
struct Result {
  int status = -1;
  std::string out, err;
};

inline int ExitStatusOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Feeds input to one descriptor while reading two others to their end, so
// that neither side blocks on a full pipe.
inline void Exchange(int in, const std::string& input, int out, std::string* outText, int err,
                     std::string* errText) {
  std::size_t written = 0;
  if (input.empty()) close(in), in = -1;
  while (out >= 0 || err >= 0) {
    std::vector<pollfd> fds;
    if (in >= 0) fds.push_back({in, POLLOUT, 0});
    if (out >= 0) fds.push_back({out, POLLIN, 0});
    if (err >= 0) fds.push_back({err, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 1000) < 0) break;
    for (const pollfd& fd : fds) {
      if (!fd.revents) continue;
      if (fd.fd == in) {
        const ssize_t n =
            write(in, input.data() + written, std::min<std::size_t>(65536, input.size() - written));
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n <= 0 || written == input.size()) close(in), in = -1;
        continue;
      }
      char buffer[65536];
      const ssize_t n = read(fd.fd, buffer, sizeof buffer);
      std::string* text = fd.fd == out ? outText : errText;
      if (n > 0) {
        text->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fd.fd);
        (fd.fd == out ? out : err) = -1;
      }
    }
  }
  if (in >= 0) close(in);
}

// Runs a program without a terminal: input on standard input and, when
// given, fd3 written to descriptor 3 (all of it before the run starts, as
// a here-string would).
inline Result RunProgram(std::vector<std::string> arguments, const std::string& input = "",
                         const std::optional<std::string>& fd3 = std::nullopt) {
  int in[2], out[2], err[2], three[2] = {-1, -1};
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  if (fd3 && pipe(three)) return {};
  // A tool that ends before reading what it was given must not take the
  // test down with it; the tool itself keeps the usual SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (fd3) dup2(three[0], 3);
    // Only the descriptors dup2 made are left: 0 to 2, and 3 when asked for.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], three[0], three[1]})
      if (fd > 2 && !(fd3 && fd == 3)) close(fd);
    setsid();  // no controlling terminal: a password must come from elsewhere
    auto argv = Argv(arguments);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (fd3) {
    close(three[0]);
    (void)!write(three[1], fd3->data(), fd3->size());  // a password fits in the pipe
    close(three[1]);
  }
  Result result;
  Exchange(in[1], input, out[0], &result.out, err[0], &result.err);
  result.status = ExitStatusOf(pid);
  return result;
}

#ifdef LOCKWREN_CLI
// Strong enough that encrypting with it draws no warning about its strength,
// and not ASCII: the password is taken as UTF-8.
inline const std::string kPassword = "Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich";
// The cheapest cost, so that every process derives in an instant.
inline const std::vector<std::string> kCheapFormat2 = {"--format=2", "--kdf-memory=1",
                                                       "--kdf-passes=1"};

// Runs the tool, as RunProgram runs a program.
inline Result RunCli(std::vector<std::string> arguments, const std::string& input = "",
                     const std::optional<std::string>& fd3 = std::nullopt) {
  arguments.insert(arguments.begin(), LOCKWREN_CLI);
  return RunProgram(std::move(arguments), input, fd3);
}

inline std::vector<std::string> With(std::vector<std::string> first,
                                     const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

#endif

// A folder of its own for each test, removed afterwards.
class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / (m_prefix + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }
  std::string P(const std::string& name) const { return (m_folder / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path m_folder;

 private:
  std::string m_prefix;
};

}  // namespace clitest
