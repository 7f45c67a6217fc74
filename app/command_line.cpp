// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QSet>

#include "panes/folder_reader.h"
#include "panes/path_bytes.h"
#include "platform/folders.h"

namespace app {
namespace {

struct OperationName {
  HandOverOperation operation;
  const char* word;
};

constexpr OperationName kOperations[] = {
    {HandOverOperation::kShow, "show"},       {HandOverOperation::kEncrypt, "encrypt"},
    {HandOverOperation::kDecrypt, "decrypt"}, {HandOverOperation::kHash, "hash"},
    {HandOverOperation::kWipe, "wipe"},
};

constexpr char kUsageLine[] =
    "Usage: lockwren [--encrypt | --decrypt | --hash | --wipe] [FILE...]\n"
    "       lockwren --help | --version\n";

// The file the kernel would open: "." and ".." are resolved by the file
// system, not as text, so that "link/../x" names the x beside the link's
// target as it does for every other program. The same file given twice in
// two spellings is then one file, and its folder is found by its name.
QByteArray CleanPath(const QByteArray& path) {
  if (path.contains('\0')) return {};
  return QByteArray::fromStdString(platform::ResolveFolderPart(path.toStdString()));
}

}  // namespace

const char* OperationWord(HandOverOperation operation) {
  for (const OperationName& name : kOperations)
    if (name.operation == operation) return name.word;
  return "show";
}

std::optional<HandOverOperation> OperationOfWord(const QByteArray& word) {
  for (const OperationName& name : kOperations)
    if (word == name.word) return name.operation;
  return std::nullopt;
}

std::vector<QByteArray> ArgumentsOf(int argc, char** argv) {
  std::vector<QByteArray> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

CommandLine ParseCommandLine(const std::vector<QByteArray>& arguments) {
  CommandLine result;
  bool optionsEnded = false;
  std::optional<QByteArray> switchGiven;
  for (const QByteArray& argument : arguments) {
    if (optionsEnded || !argument.startsWith("--")) {
      if (!optionsEnded && (argument == "-h")) {
        result.request = CommandLine::Request::kHelp;
        return result;
      }
      if (!argument.isEmpty()) result.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      result.request = CommandLine::Request::kHelp;
      return result;
    }
    if (argument == "--version") {
      result.request = CommandLine::Request::kVersion;
      return result;
    }
    const std::optional<HandOverOperation> operation = OperationOfWord(argument.mid(2));
    if (!operation || *operation == HandOverOperation::kShow) {
      if (result.request != CommandLine::Request::kUsageError) {
        result.request = CommandLine::Request::kUsageError;
        result.error = "unknown option '" + argument + "'";
      }
      continue;
    }
    if (switchGiven && *switchGiven != argument &&
        result.request != CommandLine::Request::kUsageError) {
      result.request = CommandLine::Request::kUsageError;
      result.error = *switchGiven + " and " + argument + " cannot be given together";
    }
    switchGiven = argument;
    result.operation = *operation;
  }
  return result;
}

HandOver HandOverOf(const CommandLine& commandLine, const QByteArray& workingFolder) {
  HandOver handOver;
  handOver.operation = commandLine.operation;
  QSet<QByteArray> seen;
  for (const QByteArray& file : commandLine.files) {
    const QByteArray absolute =
        CleanPath(file.startsWith('/') ? file : panes::JoinPath(workingFolder, file));
    if (!panes::EntryExists(absolute) || seen.contains(absolute)) continue;
    seen.insert(absolute);
    handOver.paths.push_back(absolute);
  }
  return handOver;
}

QByteArray HelpText() {
  return QByteArray(kUsageLine) +
         "\n"
         "Opens Lockwren's window on the folder of the first FILE and selects the\n"
         "given files of that folder: plain files in the upper list, encrypted\n"
         "(.lwx) files in the lower one. Files in other folders are left out.\n"
         "A FILE that is a folder is shown itself.\n"
         "\n"
         "With an operation the window then starts it on the selected files, as\n"
         "its button would. Nothing happens to a file before you answer the\n"
         "operation's dialog: the password for encrypting and decrypting, the\n"
         "question before wiping (always asked here).\n"
         "\n"
         "  --encrypt   encrypt the given plain files, each into NAME_EXT.lwx\n"
         "  --decrypt   decrypt the given .lwx files beside themselves\n"
         "  --hash      show the SHA-256 hash of the given file (one file)\n"
         "  --wipe      overwrite and delete the given files, after asking\n"
         "  --help      show this help and exit\n"
         "  --version   show the version and exit\n"
         "\n"
         "Lockwren runs once per user: when its window is open, a later start\n"
         "hands the operation and the files to it and exits.\n";
}

QByteArray VersionText() {
  return QByteArray("lockwren (Lockwren) ") + LOCKWREN_VERSION +
         "\n"
         "Copyright (C) 2025 Hollowmere\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

QByteArray UsageText(const QByteArray& error) {
  return "lockwren: " + error + "\n" + kUsageLine + "Try 'lockwren --help' for more.\n";
}

}  // namespace app
