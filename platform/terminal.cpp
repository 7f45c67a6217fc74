#include "platform/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

// A signal handler can reach nothing else: these two are all it touches.
std::atomic<bool>* g_pCancelOnInterrupt = nullptr;
volatile std::sig_atomic_t g_interrupted = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void HandleSignal(int) {
  g_interrupted = 1;
  if (g_pCancelOnInterrupt) *g_pCancelOnInterrupt = true;
}

// Reads up to a newline; keeps the line in one allocation so that wiping it
// afterwards reaches every copy.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  line->reserve(4096);
  char c = 0;
  for (;;) {
    const ssize_t got = read(fd, &c, 1);
    if (got < 0) return false;  // interrupted, or an error
    if (got == 0) return !line->empty();
    if (c == '\n') break;
    if (line->size() + 1 >= line->capacity()) return false;  // no password is that long
    line->push_back(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool HasTerminal() {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  close(tty);
  return true;
}

bool ReadSecretLine(const char* prompt, std::string* line) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  termios saved{};
  const bool hasTermios = tcgetattr(tty, &saved) == 0;
  if (hasTermios) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  (void)!write(tty, prompt, std::char_traits<char>::length(prompt));
  const bool ok = ReadLine(tty, line) && !g_interrupted;
  if (hasTermios) tcsetattr(tty, TCSAFLUSH, &saved);
  if (!ok) (void)!write(tty, "\n", 1);
  close(tty);
  return ok;
}

bool ReadStdinLine(std::string* line) { return ReadLine(STDIN_FILENO, line); }

void CancelOnInterrupt(std::atomic<bool>* cancel) {
  g_pCancelOnInterrupt = cancel;
  struct sigaction action {};
  action.sa_handler = HandleSignal;
  sigemptyset(&action.sa_mask);
  // No restart: a pending read returns at once. A second Ctrl+C ends the
  // process the usual way, should the first not be enough.
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace platform
