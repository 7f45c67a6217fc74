// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termination.h"

#include <limits.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

// Everything here is reached from signal handlers, which can reach nothing
// else; hence namespace-scope state, and only lock-free atomics, plain
// memory and async-signal-safe calls inside the handler.

constexpr int kPendingSlots = 8;

enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

struct PendingSlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};

PendingSlot g_pendingFiles[kPendingSlots];

std::atomic<int> g_terminalFd{-1};
termios g_terminalSettings{};

std::atomic<bool>* g_pCancelOnInterrupt = nullptr;
std::atomic<bool> g_interruptRequested{false};

static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void CleanUp() {
  for (PendingSlot& slot : g_pendingFiles)
    if (slot.state.load() == kReady) unlink(slot.path);
  const int terminal = g_terminalFd.load();
  if (terminal >= 0) tcsetattr(terminal, TCSANOW, &g_terminalSettings);
}

extern "C" void HandleEndingSignal(int signal) {
  const int saved = errno;
  if (signal == SIGINT && g_pCancelOnInterrupt && !g_interruptRequested.exchange(true)) {
    *g_pCancelOnInterrupt = true;
    errno = saved;
    return;
  }
  CleanUp();
  // Ends the process the way the signal would have: it is delivered again,
  // now with its default action, as soon as this handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = saved;
}

}  // namespace

void MakeProcessNonDumpable() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void EndCleanlyOnSignals(std::atomic<bool>* cancel) {
  g_pCancelOnInterrupt = cancel;
  struct sigaction action {};
  action.sa_handler = HandleEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  // No SA_RESTART: a pending read returns at once, so that a prompt ends.
  action.sa_flags = 0;
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

bool InterruptRequested() { return g_interruptRequested.load(); }

void PendingFile::Remember(const char* path) {
  Forget();
  if (std::strlen(path) >= PATH_MAX) return;
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    int expected = kFree;
    if (!g_pendingFiles[slot].state.compare_exchange_strong(expected, kFilling)) continue;
    std::strcpy(g_pendingFiles[slot].path, path);
    g_pendingFiles[slot].state.store(kReady);
    m_slot = slot;
    return;
  }
}

void PendingFile::Forget() {
  if (m_slot < 0) return;
  g_pendingFiles[m_slot].state.store(kFree);
  m_slot = -1;
}

void RememberTerminal(int fd, const termios& settings) {
  g_terminalFd.store(-1);
  g_terminalSettings = settings;
  g_terminalFd.store(fd);
}

void ForgetTerminal() { g_terminalFd.store(-1); }

}  // namespace platform
