// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of lockwren-cli: a command, its options, its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CliCommand { Encrypt, Decrypt, Verify, Hash, Wipe, Help, Version };

// Where the password comes from; one source per run.
enum class PasswordSource {
  Terminal,    // typed without echo
  Stdin,       // -s: the first line of standard input
  Descriptor,  // --password-fd=N: the first line read from descriptor N
  File,        // --password-file=FILE: the first line of a file only its owner can read
};

struct CliOptions {
  CliCommand command = CliCommand::Help;
  // With command Help: the command whose help is asked for; Help itself for
  // the general one.
  CliCommand helpTopic = CliCommand::Help;
  PasswordSource passwordSource = PasswordSource::Terminal;
  int passwordFd = -1;       // with PasswordSource::Descriptor
  std::string passwordFile;  // with PasswordSource::File
  bool quiet = false;
  bool recursive = false;
  bool keepGoing = false;
  int passes = 3;
  // Encrypting: the format written, and format 2's Argon2id cost (0: the default).
  int format = 1;
  std::uint32_t kdfMemoryMiB = 0;
  std::uint32_t kdfPasses = 0;
  // -o: the one FILE's output instead of the name beside it; "-" is
  // standard output.
  bool hasOutput = false;
  std::string output;
  std::vector<std::string> files;

  // The data comes from standard input (the FILE "-" of encrypt, decrypt or
  // verify), or goes to standard output.
  bool ReadsStdin() const {
    return files.size() == 1 && files[0] == "-" &&
           (command == CliCommand::Encrypt || command == CliCommand::Decrypt ||
            command == CliCommand::Verify);
  }
  // Whether a FILE of the command line stands for standard input: the one
  // FILE "-" above, or any "-" that hash is given, as sha256sum takes it.
  bool IsStdin(const std::string& file) const {
    return file == "-" && (ReadsStdin() || command == CliCommand::Hash);
  }
  bool WritesStdout() const { return hasOutput && output == "-"; }
};

// Returns false with a message in *error for a command line that makes no
// sense; *options then still names the command, when one was recognised, so
// that its usage can be shown.
bool ParseCommandLine(const std::vector<std::string>& arguments, CliOptions* options,
                      std::string* error);

// Whether the command asks for a password.
bool TakesPassword(CliCommand command);

// The name a command is typed as ("encrypt").
const char* CommandName(CliCommand command);

// The overview of every command, or the full help of one.
std::string HelpText(CliCommand topic);

// The short reminder after a usage error: the command's synopsis, or all
// of them.
std::string UsageReminder(CliCommand command);

// The --version text in the GNU form: program, package and version;
// copyright; licence.
std::string VersionText(const char* version);
