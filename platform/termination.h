// SPDX-License-Identifier: GPL-3.0-or-later
// How the process ends when it is told to: no secret in a core dump, no
// hidden partial file left behind, no terminal left without echo.
#pragma once

#include <atomic>

struct termios;

namespace platform {

// No core dump, and no other process of the same user may attach a
// debugger or read this one's memory: a crash must not put the key on disk.
void MakeProcessNonDumpable();

// SIGTERM, SIGHUP and SIGINT remove the hidden files being written (see
// PendingFile), give a terminal whose echo a password prompt turned off its
// settings back, and then end the process by the same signal as before.
// With cancel, the first SIGINT (Ctrl+C) only sets *cancel and ends a
// pending read of the terminal or of standard input; the next one ends the
// process as above.
void EndCleanlyOnSignals(std::atomic<bool>* cancel);

// Whether a SIGINT has asked to cancel.
bool InterruptRequested();

// A hidden file in the making, removed should a signal end the process
// before it is published or abandoned. Registering fails quietly when all
// slots are taken: a file left behind then is still removed by the next
// operation in its folder (its lock is gone with the process).
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { Forget(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void Remember(const char* path);
  // The file was published or removed: a signal leaves it alone.
  void Forget();

 private:
  int m_slot = -1;
};

// The terminal whose settings a signal is to restore while a prompt runs.
void RememberTerminal(int fd, const termios& settings);
void ForgetTerminal();

}  // namespace platform
