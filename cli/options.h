// The command line of lockwren-cli.
#pragma once

#include <string>
#include <vector>

enum class CliCommand { Encrypt, Decrypt, Hash, Wipe, Help, Version };

struct CliOptions {
  CliCommand command = CliCommand::Help;
  bool passwordFromStdin = false;
  bool quiet = false;
  int passes = 3;
  std::vector<std::string> files;
};

// Returns false with a message in *error for a command line that makes no sense.
bool ParseCommandLine(const std::vector<std::string>& arguments, CliOptions* options,
                      std::string* error);

extern const char* const kUsage;
