// SPDX-License-Identifier: GPL-3.0-or-later
// The controlling terminal and standard input, for reading a password.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/secret.h"

namespace platform {

// The longest password line read, in bytes: room for the longest password
// the window takes (32767 UTF-16 units, at most three UTF-8 bytes each).
inline constexpr std::size_t kLongestSecretLine = std::size_t{128} << 10;

enum class LineRead {
  Line,     // a line, perhaps empty, without its line ending
  NoLine,   // end of input, an interrupt, or no terminal
  TooLong,  // more than kLongestSecretLine bytes before the line ended
};

bool IsTerminal(std::FILE* stream);

// Whether the process has a controlling terminal to ask a person on.
bool HasTerminal();

// Writes the prompt to the terminal and reads one line without echoing it.
// Should SIGTERM or SIGHUP end the process meanwhile, the terminal gets its
// echo back (see EndCleanlyOnSignals).
LineRead ReadSecretLine(const char* prompt, SecretString* line);

// Reads up to a newline, one byte at a time so that nothing after the line
// is taken from the input. The line stays in one allocation of secret
// memory, made before the first byte arrives. Interrupted or failed: NoLine.
LineRead ReadLineFrom(int fd, SecretString* line);

// The width in columns of the terminal stream writes to; 0 when it is no
// terminal or the terminal does not tell.
std::size_t TerminalColumns(std::FILE* stream);

// From now on a change of the terminal's size (SIGWINCH) is noted for
// TerminalResized(). Calls that wait are resumed, not interrupted, by it.
void WatchTerminalSize();

// Whether the terminal's size changed since the last call.
bool TerminalResized();

// Reads the first line of standard input.
LineRead ReadStdinLine(SecretString* line);

}  // namespace platform
