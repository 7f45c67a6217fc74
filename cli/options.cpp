#include "cli/options.h"

#include <map>

const char* const kUsage =
    "Usage:\n"
    "  lockwren-cli encrypt [--password-stdin] [--quiet] FILE...\n"
    "  lockwren-cli decrypt [--password-stdin] [--quiet] FILE...\n"
    "  lockwren-cli hash FILE...\n"
    "  lockwren-cli wipe [--passes N] [--quiet] FILE...   N = 0, 1, 2 or 3 (default 3)\n"
    "  lockwren-cli --help | --version\n"
    "\n"
    "encrypt  writes NAME_EXT.lwx beside each FILE (AES-256-GCM, key from the password)\n"
    "decrypt  restores each FILE.lwx beside itself under its old name\n"
    "hash     prints the SHA-256 of each FILE: 64 hex digits, two spaces, the path\n"
    "wipe     overwrites each FILE (0x00, 0xFF, random), then truncates and deletes it;\n"
    "         --passes 0 only truncates and deletes\n"
    "\n"
    "The password is read from the terminal, or with --password-stdin from the first\n"
    "line of standard input; never from the command line. Nothing is ever overwritten.\n"
    "Exit status: 0 all done, 1 a file failed, 2 bad usage, 130 cancelled.\n";

bool ParseCommandLine(const std::vector<std::string>& arguments, CliOptions* options,
                      std::string* error) {
  static const std::map<std::string, CliCommand> kCommands = {
      {"encrypt", CliCommand::Encrypt},  {"decrypt", CliCommand::Decrypt},
      {"hash", CliCommand::Hash},        {"wipe", CliCommand::Wipe},
      {"--help", CliCommand::Help},      {"-h", CliCommand::Help},
      {"--version", CliCommand::Version}};

  *options = CliOptions{};
  if (arguments.empty()) {
    *error = "no command given";
    return false;
  }
  const auto command = kCommands.find(arguments[0]);
  if (command == kCommands.end()) {
    *error = "unknown command '" + arguments[0] + "'";
    return false;
  }
  options->command = command->second;
  if (options->command == CliCommand::Help || options->command == CliCommand::Version) {
    if (arguments.size() > 1) {
      *error = "'" + arguments[0] + "' takes no further arguments";
      return false;
    }
    return true;
  }

  const bool takesPassword =
      options->command == CliCommand::Encrypt || options->command == CliCommand::Decrypt;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options->files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--password-stdin" && takesPassword) {
      options->passwordFromStdin = true;
    } else if (argument == "--quiet" && options->command != CliCommand::Hash) {
      options->quiet = true;
    } else if (argument == "--passes" && options->command == CliCommand::Wipe) {
      const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
      if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
        *error = "--passes takes 0, 1, 2 or 3";
        return false;
      }
      options->passes = value[0] - '0';
    } else if (argument.rfind("--password", 0) == 0) {
      *error = "a password is never taken from the command line; use --password-stdin";
      return false;
    } else {
      *error = "unknown option '" + argument + "' for '" + arguments[0] + "'";
      return false;
    }
  }
  if (options->files.empty()) {
    *error = "no FILE given";
    return false;
  }
  return true;
}
