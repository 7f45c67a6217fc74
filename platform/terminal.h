// The controlling terminal, for reading a password without echo.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

namespace platform {

bool IsTerminal(std::FILE* stream);

// Whether the process has a controlling terminal to ask a person on.
bool HasTerminal();

// Writes the prompt to the terminal and reads one line without echoing it,
// into a buffer that the caller wipes. Returns false on end of input, an
// interrupt, or when there is no terminal.
bool ReadSecretLine(const char* prompt, std::string* line);

// Reads the first line of standard input, without its line ending.
bool ReadStdinLine(std::string* line);

// Makes the first Ctrl+C set *cancel (and end a pending read) instead of
// ending the process; a second one ends it.
void CancelOnInterrupt(std::atomic<bool>* cancel);

}  // namespace platform
