// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>

#include "platform/termination.h"

namespace platform {
namespace {

// Set by the signal handler, which can do nothing else safely.
std::atomic<bool> g_terminalResized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteResize(int /*signal*/) { g_terminalResized.store(true, std::memory_order_relaxed); }

}  // namespace

LineRead ReadLineFrom(int fd, SecretString* line) {
  line->clear();
  line->reserve(kLongestSecretLine + 1);
  char c = 0;
  for (;;) {
    const ssize_t got = read(fd, &c, 1);
    if (got < 0) return LineRead::NoLine;  // interrupted, or an error
    if (got == 0) return line->empty() ? LineRead::NoLine : LineRead::Line;
    if (c == '\n') break;
    if (line->size() == kLongestSecretLine) {
      Cleanse(line->data(), line->size());
      line->clear();
      return LineRead::TooLong;
    }
    line->push_back(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return LineRead::Line;
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void WatchTerminalSize() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a resize is no reason for a read to fail
  sigaction(SIGWINCH, &action, nullptr);
}

bool TerminalResized() { return g_terminalResized.exchange(false, std::memory_order_relaxed); }

bool HasTerminal() {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  close(tty);
  return true;
}

LineRead ReadSecretLine(const char* prompt, SecretString* line) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return LineRead::NoLine;
  termios saved{};
  const bool hasTermios = tcgetattr(tty, &saved) == 0;
  if (hasTermios) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    RememberTerminal(tty, saved);  // before echo goes, so that a signal brings it back
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  (void)!write(tty, prompt, std::char_traits<char>::length(prompt));
  LineRead result = ReadLineFrom(tty, line);
  if (InterruptRequested()) result = LineRead::NoLine;
  if (hasTermios) {
    tcsetattr(tty, TCSAFLUSH, &saved);
    ForgetTerminal();
  }
  if (result != LineRead::Line) (void)!write(tty, "\n", 1);
  close(tty);
  return result;
}

LineRead ReadStdinLine(SecretString* line) { return ReadLineFrom(STDIN_FILENO, line); }

}  // namespace platform
