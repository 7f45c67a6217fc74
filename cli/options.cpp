// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/lwx2_keys.h"
#include "platform/command_line.h"

namespace {

enum OptionId {
  kPasswordStdin,
  kQuiet,
  kRecursive,
  kKeepGoing,
  kPasses,
  kHelp,
  kFormat,
  kFormat2,
  kKdfMemory,
  kKdfPasses,
  kOutput,
  kPasswordFd,
  kPasswordFile,
};

constexpr platform::OptionDefinition kPasswordStdinOption{"password-stdin", 's', false,
                                                          kPasswordStdin};
constexpr platform::OptionDefinition kQuietOption{"quiet", 'q', false, kQuiet};
constexpr platform::OptionDefinition kRecursiveOption{"recursive", 'r', false, kRecursive};
constexpr platform::OptionDefinition kKeepGoingOption{"keep-going", 'k', false, kKeepGoing};
constexpr platform::OptionDefinition kPassesOption{"passes", 'p', true, kPasses};
constexpr platform::OptionDefinition kHelpOption{"help", 'h', false, kHelp};
constexpr platform::OptionDefinition kFormatOption{"format", 0, true, kFormat};
constexpr platform::OptionDefinition kFormat2Option{nullptr, '2', false, kFormat2};
constexpr platform::OptionDefinition kKdfMemoryOption{"kdf-memory", 0, true, kKdfMemory};
constexpr platform::OptionDefinition kKdfPassesOption{"kdf-passes", 0, true, kKdfPasses};
constexpr platform::OptionDefinition kOutputOption{"output", 'o', true, kOutput};
constexpr platform::OptionDefinition kPasswordFdOption{"password-fd", 0, true, kPasswordFd};
constexpr platform::OptionDefinition kPasswordFileOption{"password-file", 0, true, kPasswordFile};

// Descriptors above this are no descriptor a shell hands over.
constexpr std::uint32_t kHighestPasswordFd = 1u << 20;

// What --kdf-memory and --kdf-passes take: from cheap enough for a test to
// what a reader still opens.
constexpr std::uint32_t kMostKdfMemoryMiB = lwx2::kMostMemoryKiB >> 10;

struct CommandInfo {
  CliCommand command;
  const char* name;
  const char* synopsis;  // what follows "lockwren-cli NAME "
  const char* summary;   // one line for the overview
  const char* details;   // the paragraph of the command's own help
};

constexpr std::array<CommandInfo, 5> kCommands = {{
    {CliCommand::Encrypt, "encrypt", "[-s] [-r] [-k] [-q] [--format=1|2] [-o OUT] FILE...",
     "writes NAME_EXT.lwx beside each FILE (AES-256-GCM, key from the password)",
     "Encrypts each FILE into a new file beside it, named after it with the\n"
     "extension .lwx (report.pdf becomes report_pdf.lwx); the FILE stays. The\n"
     "password is asked for twice. With -r, the files in a folder and its\n"
     "subfolders are encrypted, .lwx files left out.\n"
     "\n"
     "Format 1 (the default) is what every version of Lockwren reads. Format 2\n"
     "(--format=2, or -2) makes each guess at the password cost an Argon2id\n"
     "derivation, keeps the file's exact name, time and permissions, and can go\n"
     "through pipes: 'encrypt -2 -o OUT.lwx -' reads standard input. Older\n"
     "versions cannot open it. A weak password is told about on stderr.\n"},
    {CliCommand::Decrypt, "decrypt", "[-s] [-r] [-k] [-q] [-o OUT] FILE.lwx...",
     "restores each FILE.lwx beside itself under its old name",
     "Decrypts each FILE.lwx beside itself under its old name (report_pdf.lwx\n"
     "becomes report.pdf; a file in format 2 gets back its exact name, time and\n"
     "permissions); the encrypted file stays. One password for all files. The\n"
     "format is read from the file. A wrong password or a damaged file is caught\n"
     "before any plain text appears. With -r, the .lwx files in a folder and its\n"
     "subfolders are decrypted.\n"
     "\n"
     "A file in format 2 can go to standard output ('decrypt -o - FILE.lwx') or\n"
     "come from standard input (FILE.lwx as -): each 64 KiB chunk is written only\n"
     "once its tag has matched, and a stream that is damaged or cut short fails\n"
     "with exit 1; what was already written must then be thrown away.\n"},
    {CliCommand::Verify, "verify", "[-s] [-r] [-k] [-q] FILE.lwx...",
     "checks that each FILE.lwx decrypts with the password; writes nothing",
     "Checks that each FILE.lwx decrypts with the password, every authentication\n"
     "tag of it, without writing anything. One password for all files. Exit 0 when\n"
     "every file passes, 1 otherwise; each failure is reported. With -r, the .lwx\n"
     "files in a folder and its subfolders are checked. A file in format 2 can be\n"
     "checked from standard input (FILE.lwx as -).\n"},
    {CliCommand::Hash, "hash", "[-r] [-k] [-q] FILE...",
     "prints the SHA-256 of each FILE as sha256sum does",
     "Prints the SHA-256 of each FILE: 64 upper-case hex digits, two spaces and\n"
     "the path. A path that holds a newline or a backslash is escaped as\n"
     "sha256sum escapes it (a leading backslash, then \\n and \\\\), so that\n"
     "'sha256sum -c' reads every line back. Each FILE is read to its end, also one\n"
     "whose size says otherwise (those under /proc and /sys). A FILE - is\n"
     "standard input, as sha256sum takes it (a file named - is ./-).\n"},
    {CliCommand::Wipe, "wipe", "[-p N] [-r] [-k] [-q] FILE...",
     "overwrites each FILE (0x00, 0xFF, random), then truncates and deletes it",
     "Overwrites each FILE in place in N passes (0x00, then 0xFF, then random\n"
     "bytes), then truncates and deletes it; with -p 0 it is only truncated and\n"
     "deleted. Symbolic links are never followed. A folder is wiped only with -r:\n"
     "its files are wiped, then the folders that became empty are removed. A pass\n"
     "that cannot write keeps the file; Ctrl+C syncs what was overwritten, then\n"
     "deletes the file and says how far the wipe got.\n"},
}};

const CommandInfo* FindCommand(CliCommand command) {
  for (const CommandInfo& info : kCommands)
    if (info.command == command) return &info;
  return nullptr;
}

std::vector<platform::OptionDefinition> OptionsOf(CliCommand command) {
  std::vector<platform::OptionDefinition> definitions = {kRecursiveOption, kKeepGoingOption,
                                                         kQuietOption, kHelpOption};
  if (TakesPassword(command))
    definitions.insert(definitions.end(),
                       {kPasswordStdinOption, kPasswordFdOption, kPasswordFileOption});
  if (command == CliCommand::Wipe) definitions.push_back(kPassesOption);
  if (command == CliCommand::Encrypt) {
    definitions.insert(definitions.end(),
                       {kFormatOption, kFormat2Option, kKdfMemoryOption, kKdfPassesOption});
  }
  if (command == CliCommand::Encrypt || command == CliCommand::Decrypt)
    definitions.push_back(kOutputOption);
  return definitions;
}

std::string OptionLines(CliCommand command) {
  std::string text;
  if (TakesPassword(command) || command == CliCommand::Help)
    text +=
        "  -s, --password-stdin  read the password from the first line of standard input\n"
        "      --password-fd=N   read the password from the first line of descriptor N\n"
        "      --password-file=FILE\n"
        "                        read the password from the first line of FILE, which its\n"
        "                        group and others must not be able to read or write\n";
  if (command == CliCommand::Wipe || command == CliCommand::Help)
    text += "  -p, --passes=N        wipe: overwrite N times, 0 to 3 (default 3); 0 only deletes\n";
  if (command == CliCommand::Encrypt || command == CliCommand::Help) {
    text +=
        "      --format=1|2      encrypt: the format written (default 1); -2 is --format=2\n"
        "      --kdf-memory=MIB  format 2: Argon2id's memory, 1 to 4096 MiB (default " +
        std::to_string(lwx2::kDefaultKdfCost.memoryKiB >> 10) +
        ")\n"
        "      --kdf-passes=N    format 2: Argon2id's passes, 1 to 64 (default " +
        std::to_string(lwx2::kDefaultKdfCost.passes) + ")\n";
  }
  if (command == CliCommand::Encrypt || command == CliCommand::Decrypt ||
      command == CliCommand::Help)
    text +=
        "  -o, --output=OUT      with one FILE: write OUT instead of the name beside it;\n"
        "                        - is standard output (format 2 only)\n";
  text +=
      "  -r, --recursive       take the files in folders and their subfolders; symbolic\n"
      "                        links and mount points are skipped and reported, and\n"
      "                        the root folder / is refused\n"
      "  -k, --keep-going      after a failure go on with the next file, and exit 1 at\n"
      "                        the end with the number of files that failed\n"
      "  -q, --quiet           no progress line, no warning about a weak password\n"
      "  -h, --help            show this help\n";
  if (command == CliCommand::Help)
    text += "      --version         show the version and the licence\n";
  return text;
}

constexpr const char* kPasswordNote =
    "\nThe password is read from the terminal without echo, or from the first line of\n"
    "standard input (-s), of a descriptor (--password-fd) or of a file\n"
    "(--password-file); one of them, never from the command line. When the data\n"
    "comes on standard input (FILE -), the password comes from elsewhere: the\n"
    "terminal, another descriptor or a file.\n";
constexpr const char* kExitNote =
    "\nExit status: 0 all done, 1 a file failed, 2 bad usage, 130 cancelled.\n";

bool ParseNumber(const std::string& text, std::uint32_t least, std::uint32_t most,
                 std::uint32_t* number) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long long value = std::stoull(text);
  if (value < least || value > most) return false;
  *number = static_cast<std::uint32_t>(value);
  return true;
}

// Records where the password comes from; a second source is refused, even
// the same one again, so that a script never wonders which one counted.
bool TakePasswordSource(const platform::ParsedOption& option, CliOptions* options,
                        std::string* error) {
  if (options->passwordSource != PasswordSource::Terminal) {
    *error =
        "the password comes from one place only: give one of --password-stdin, "
        "--password-fd and --password-file, once";
    return false;
  }
  switch (option.id) {
    case kPasswordStdin:
      options->passwordSource = PasswordSource::Stdin;
      return true;
    case kPasswordFd: {
      std::uint32_t fd = 0;
      // The value is not repeated: it may be a password typed in the wrong place.
      if (!ParseNumber(option.value, 0, kHighestPasswordFd, &fd)) {
        *error = "--password-fd takes the number of an open file descriptor, such as 3";
        return false;
      }
      options->passwordSource = PasswordSource::Descriptor;
      options->passwordFd = static_cast<int>(fd);
      return true;
    }
    default:
      if (option.value.empty()) {
        *error = "--password-file takes the name of a file";
        return false;
      }
      options->passwordSource = PasswordSource::File;
      options->passwordFile = option.value;
      return true;
  }
}

// What -o, the FILE "-" and --format ask for together must make sense.
bool CheckStreams(CliOptions* options, std::string* error) {
  const bool encrypting = options->command == CliCommand::Encrypt;
  if ((options->kdfMemoryMiB || options->kdfPasses) && options->format != 2) {
    *error = "--kdf-memory and --kdf-passes set format 2's cost; add --format=2";
    return false;
  }
  // Wiping takes "-" for a file of that name, as it always has.
  const bool dashNamed =
      std::find(options->files.begin(), options->files.end(), "-") != options->files.end();
  const bool stdinNamed = TakesPassword(options->command) && dashNamed;
  if (options->command == CliCommand::Hash && dashNamed && options->recursive) {
    *error = "- (standard input) is no folder to walk: hash it without -r";
    return false;
  }
  if (options->hasOutput && (options->files.size() != 1 || options->recursive)) {
    *error = "-o takes exactly one FILE, without -r";
    return false;
  }
  if (stdinNamed && (options->files.size() != 1 || options->recursive)) {
    *error = "- (standard input) must be the only FILE, without -r";
    return false;
  }
  const bool passwordOnStdin =
      options->passwordSource == PasswordSource::Stdin ||
      (options->passwordSource == PasswordSource::Descriptor && options->passwordFd == 0);
  if (stdinNamed && passwordOnStdin) {
    *error =
        "standard input cannot carry both the password and the data; type the password at "
        "the terminal, or give it with --password-fd=N or --password-file=FILE";
    return false;
  }
  if (stdinNamed && !options->hasOutput && options->command != CliCommand::Verify) {
    *error = std::string("standard input has no name to write beside: give -o ") +
             (encrypting ? "OUT.lwx" : "OUT") + ", or -o - for standard output";
    return false;
  }
  if (encrypting && options->format == 1 && (stdinNamed || options->WritesStdout())) {
    *error =
        "format 1 cannot go through a pipe: its tags come at the end of the file, so a "
        "reader could check no byte before all of it had come; use --format=2";
    return false;
  }
  return true;
}

}  // namespace

bool TakesPassword(CliCommand command) {
  return command == CliCommand::Encrypt || command == CliCommand::Decrypt ||
         command == CliCommand::Verify;
}

const char* CommandName(CliCommand command) {
  const CommandInfo* info = FindCommand(command);
  return info ? info->name : "";
}

std::string UsageReminder(CliCommand command) {
  std::string text = "Usage:\n";
  for (const CommandInfo& info : kCommands)
    if (command == info.command || !FindCommand(command))
      text += std::string("  lockwren-cli ") + info.name + " " + info.synopsis + "\n";
  if (!FindCommand(command)) text += "  lockwren-cli --help | --version\n";
  text += std::string("Try 'lockwren-cli ") + (FindCommand(command) ? CommandName(command) : "") +
          (FindCommand(command) ? " " : "") + "--help' for more information.\n";
  return text;
}

std::string HelpText(CliCommand topic) {
  const CommandInfo* info = FindCommand(topic);
  if (info) {
    return std::string("Usage: lockwren-cli ") + info->name + " " + info->synopsis + "\n\n" +
           info->details + "\nOptions:\n" + OptionLines(topic) +
           (TakesPassword(topic) ? kPasswordNote : "") + kExitNote;
  }
  std::string text = "Usage: lockwren-cli COMMAND [OPTION]... FILE...\n\nCommands:\n";
  for (const CommandInfo& command : kCommands) {
    std::string name = command.name;
    name.resize(9, ' ');
    text += "  " + name + command.summary + "\n";
  }
  text += "\nOptions (each command takes those that apply to it):\n" + OptionLines(topic) +
          "\n'lockwren-cli COMMAND --help' tells more about a command. Nothing is ever\n"
          "overwritten: an encrypted or decrypted file appears only when it is complete.\n" +
          kPasswordNote + kExitNote;
  return text;
}

std::string VersionText(const char* version) {
  return std::string("lockwren-cli (Lockwren) ") + version +
         "\n"
         "Copyright (C) 2025 Hollowmere\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

bool ParseCommandLine(const std::vector<std::string>& arguments, CliOptions* options,
                      std::string* error) {
  *options = CliOptions{};
  if (arguments.empty()) {
    *error = "no command given";
    return false;
  }
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "--version") {
    options->command = first == "--version" ? CliCommand::Version : CliCommand::Help;
    if (arguments.size() > 1) {
      *error = "'" + first + "' takes no further arguments";
      return false;
    }
    return true;
  }
  const CommandInfo* command = nullptr;
  for (const CommandInfo& info : kCommands)
    if (first == info.name) command = &info;
  if (!command) {
    *error = first.rfind('-', 0) == 0
                 ? "the command comes first, before '" + first.substr(0, first.find('=')) + "'"
                 : "unknown command '" + first + "'";
    return false;
  }
  options->command = command->command;

  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  // "--password" would pass for an abbreviation of --password-stdin, and its
  // value for a file whose name ends up in an error message.
  for (const std::string& argument : rest) {
    if (argument == "--") break;
    if (argument == "--password" || argument.rfind("--password=", 0) == 0) {
      *error =
          "a password is never taken from the command line; use --password-stdin, "
          "--password-fd=N or --password-file=FILE";
      return false;
    }
  }
  std::vector<platform::ParsedOption> parsed;
  if (!platform::ParseGnuOptions(rest, OptionsOf(options->command), &parsed, &options->files,
                                 error))
    return false;
  for (const platform::ParsedOption& option : parsed) {
    switch (option.id) {
      case kPasswordStdin:
      case kPasswordFd:
      case kPasswordFile:
        if (!TakePasswordSource(option, options, error)) return false;
        break;
      case kQuiet:
        options->quiet = true;
        break;
      case kRecursive:
        options->recursive = true;
        break;
      case kKeepGoing:
        options->keepGoing = true;
        break;
      case kPasses:
        if (option.value.size() != 1 || option.value[0] < '0' || option.value[0] > '3') {
          *error = "--passes takes 0, 1, 2 or 3";
          return false;
        }
        options->passes = option.value[0] - '0';
        break;
      case kHelp:
        options->helpTopic = options->command;
        options->command = CliCommand::Help;
        return true;
      case kFormat:
        if (option.value != "1" && option.value != "2") {
          *error = "--format takes 1 or 2";
          return false;
        }
        options->format = option.value[0] - '0';
        break;
      case kFormat2:
        options->format = 2;
        break;
      case kKdfMemory:
        if (!ParseNumber(option.value, 1, kMostKdfMemoryMiB, &options->kdfMemoryMiB)) {
          *error =
              "--kdf-memory takes a number of MiB from 1 to " + std::to_string(kMostKdfMemoryMiB);
          return false;
        }
        break;
      case kKdfPasses:
        if (!ParseNumber(option.value, 1, lwx2::kMostPasses, &options->kdfPasses)) {
          *error = "--kdf-passes takes a number from 1 to " + std::to_string(lwx2::kMostPasses);
          return false;
        }
        break;
      case kOutput:
        if (option.value.empty()) {
          *error = "-o takes a file name, or - for standard output";
          return false;
        }
        options->hasOutput = true;
        options->output = option.value;
        break;
      default:
        break;
    }
  }
  if (options->files.empty()) {
    *error = "no FILE given";
    return false;
  }
  return CheckStreams(options, error);
}
