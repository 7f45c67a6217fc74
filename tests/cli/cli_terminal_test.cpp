// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line on a narrow terminal: it never wraps, so a redraw never
// adds a row, and it follows the terminal when the terminal is resized.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process_support.h"

namespace {

namespace fs = std::filesystem;
using clitest::Argv;

// What a terminal of a given width makes of the bytes written to it: where
// the cursor is, how many rows were used, and whether a line wrapped.
class TerminalModel {
 public:
  explicit TerminalModel(std::size_t width) : m_width(width) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {  // a control sequence: ESC [ parameters, then its final byte
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
          i += 2;
          while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
        }
        continue;
      }
      if (c == '\r') {
        m_column = 0;
      } else if (c == '\n') {
        ++m_rows;
        m_column = 0;
      } else if ((c & 0xC0) != 0x80 && c >= 0x20) {  // a character starts (names here are narrow)
        if (m_column == m_width) {                   // no room left in the row: it wraps
          ++m_rows;
          ++m_wraps;
          m_column = 0;
        }
        ++m_column;
      }
    }
  }
  std::size_t Rows() const { return m_rows; }
  std::size_t Wraps() const { return m_wraps; }

 private:
  std::size_t m_width;
  std::size_t m_column = 0;
  std::size_t m_rows = 1;
  std::size_t m_wraps = 0;
};

// The redraws of the progress line, each without its controls, and how
// many columns each takes.
std::vector<std::string> Redraws(const std::string& screen) {
  std::vector<std::string> lines;
  const std::string redraw = "\r\x1b[K";
  for (std::size_t at = screen.find(redraw); at != std::string::npos;) {
    const std::size_t start = at + redraw.size();
    const std::size_t next = screen.find(redraw, start);
    const std::string line = screen.substr(start, next == std::string::npos ? next : next - start);
    if (line.find(" %") != std::string::npos && line.find('\n') == std::string::npos)
      lines.push_back(line);
    at = next;
  }
  return lines;
}

std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

class CliTerminalTest : public clitest::ScratchFolderTest {
 protected:
  CliTerminalTest() : ScratchFolderTest("lockwren-cli-terminal-test") {}
};

TEST_F(CliTerminalTest, TheProgressLineFitsANarrowTerminalAndFollowsItsResizing) {
  const std::string name =
      "Jahresabschluss_2026_Entwurf_mit_Änderungen_von_Björn_und_Søren_endgültige_Fassung.bin";
  {
    std::ofstream(P(name)).close();
    fs::resize_file(P(name), std::uintmax_t{8} << 30);  // sparse: read, never stored
  }
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 50;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file that is not there is told before anything starts; the run
    // goes on with the one that is.
    std::vector<std::string> arguments = {LOCKWREN_CLI, "hash", "-k", P("missing"), P(name)};
    auto argv = Argv(arguments);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  // Reads until found says yes, for at most 30 s.
  const auto readUntil = [&](const auto& found) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!found() && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return found();
  };
  ASSERT_TRUE(readUntil([&] { return Redraws(screen).size() >= 3; })) << screen;

  EXPECT_NE(screen.find(P("missing") + ": No such file or directory"), std::string::npos);
  // 50 columns: every redraw in one row, the name shortened in its middle.
  const std::string at50 = screen.substr(screen.find("\r\x1b[K"));
  TerminalModel terminal(50);
  terminal.Feed(at50);
  EXPECT_EQ(terminal.Wraps(), 0u) << at50;
  EXPECT_EQ(terminal.Rows(), 1u) << at50;
  for (const std::string& line : Redraws(at50)) {
    EXPECT_LT(Columns(line), 50u) << line;
    EXPECT_EQ(line.rfind("Jahresabs", 0), 0u) << line;
    EXPECT_NE(line.find("…"), std::string::npos) << line;
    EXPECT_NE(line.find("ssung.bin   "), std::string::npos) << line;
    EXPECT_EQ(line.find(" of 2"), std::string::npos) << "the one file that runs is no file of two";
  }

  // Down to 30 columns: the lines that follow take fewer than 30.
  size.ws_col = 30;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  const std::size_t before = Redraws(at50).size();
  const auto narrowLines = [&] {
    std::vector<std::string> lines = Redraws(screen);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    // Redraws composed before the signal came may still be wide.
    while (!lines.empty() && Columns(lines.front()) >= 30) lines.erase(lines.begin());
    return lines;
  };
  EXPECT_TRUE(readUntil([&] { return narrowLines().size() >= 3; })) << screen;
  for (const std::string& line : narrowLines()) EXPECT_LT(Columns(line), 30u) << line;

  (void)!write(master, "\x03", 1);  // Ctrl+C
  readUntil([] { return false; });  // to the end of the run
  EXPECT_EQ(
      [&] {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }(),
      130);
  close(master);
}

}  // namespace
