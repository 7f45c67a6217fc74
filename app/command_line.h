// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line:
//   lockwren [--encrypt | --decrypt | --hash | --wipe] [QT-OPTION...] [FILE...]
//   lockwren --help | --version
// and the hand-over it makes: an operation and the files it names, which
// the window shows, selects and, with an operation, offers to work on
// through that operation's dialogs. Drops onto the window make the same.
#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace app {

// What the window is asked to do with handed-over files: show them, or
// start an operation on them (which asks the user first).
enum class HandOverOperation { kShow, kEncrypt, kDecrypt, kHash, kWipe };

struct HandOver {
  HandOverOperation operation = HandOverOperation::kShow;
  std::vector<QByteArray> paths;  // absolute
  bool operator==(const HandOver&) const = default;
};

// The word that names an operation in the hand-over message and the
// program's log ("show", "encrypt", ...), and back.
const char* OperationWord(HandOverOperation operation);
std::optional<HandOverOperation> OperationOfWord(const QByteArray& word);

struct CommandLine {
  enum class Request { kWindow, kHelp, kVersion, kUsageError };
  Request request = Request::kWindow;
  HandOverOperation operation = HandOverOperation::kShow;
  // The arguments that are no options, as given.
  std::vector<QByteArray> files;
  // Qt's own options that were given, spelled as QApplication takes them
  // ("-style", "fusion"). Only these reach QApplication: a file named like
  // one of them after "--" stays a file.
  std::vector<QByteArray> toolkitArguments;
  // For a usage error: what was wrong, one line.
  QByteArray error;
};

// The arguments after the program's name.
std::vector<QByteArray> ArgumentsOf(int argc, char** argv);

// Reads the arguments. Options are words after one dash or two, as Qt's
// own are ("-style" and "--style" alike), with a value after a blank or
// "=". "--help" ("-h") and "--version" win over everything else, the first
// given; an unknown option, a value missing or given to a switch, or two
// different operation switches are usage errors. After "--" every argument
// is a file, and so is "-". Whether files exist is not looked at here.
CommandLine ParseCommandLine(const std::vector<QByteArray>& arguments);

// The hand-over of a command line: each file that exists, relative ones
// joined to workingFolder, in the order given, without repeats. Arguments
// that name nothing are left out.
HandOver HandOverOf(const CommandLine& commandLine, const QByteArray& workingFolder);

// What --help and --version print on standard output, and the short
// usage printed on standard error after a usage error.
QByteArray HelpText();
QByteArray VersionText();
QByteArray UsageText(const QByteArray& error);

// Exit codes of the program when it opens no window.
inline constexpr int kExitHandedOver = 0;
inline constexpr int kExitNotHandedOver = 1;
inline constexpr int kExitUsage = 2;

}  // namespace app
