// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSet>
#include <QStringList>
#include <cctype>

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

// Qt's options that the window takes and hands on to QApplication; every
// other option is unknown. Left out are those that load code from a path
// (-plugin, -platformpluginpath) and those only Qt's own developers use.
struct ToolkitOption {
  const char* name;
  bool takesValue;
};

constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},   {"platformtheme", true},   {"display", true}, {"style", true},
    {"stylesheet", true}, {"qwindowgeometry", true}, {"session", true}, {"reverse", false},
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

// The option as the user spelled it, for a message: "-v" or "--bogus".
QByteArray SpellingOf(const QByteArray& name, const std::vector<QByteArray>& arguments) {
  for (const QByteArray& argument : arguments) {
    if (argument == "--") break;
    if (argument.size() < 2 || !argument.startsWith('-')) continue;
    const QByteArray spelled =
        argument.left(argument.indexOf('=') < 0 ? argument.size() : argument.indexOf('='));
    if (spelled.mid(spelled.startsWith("--") ? 2 : 1) == name) return spelled;
  }
  return "--" + name;
}

// The parser's own message ("Missing value after '-style'.") as one of ours.
QByteArray Sentence(QByteArray text) {
  if (text.endsWith('.')) text.chop(1);
  if (!text.isEmpty())
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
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
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringLiteral("version")));
  for (const OperationName& name : kOperations)
    if (name.operation != HandOverOperation::kShow)
      parser.addOption(QCommandLineOption(QString::fromLatin1(name.word)));
  for (const ToolkitOption& option : kToolkitOptions)
    parser.addOption(option.takesValue ? QCommandLineOption(QString::fromLatin1(option.name),
                                                            QString(), QStringLiteral("value"))
                                       : QCommandLineOption(QString::fromLatin1(option.name)));

  // Latin-1 maps each byte to one character and back: a file name that is
  // not UTF-8 comes through the parser unchanged.
  QStringList words = {QStringLiteral("lockwren")};
  for (const QByteArray& argument : arguments) words.append(QString::fromLatin1(argument));
  const bool parsed = parser.parse(words);

  CommandLine result;
  const QStringList given = parser.optionNames();
  for (const QString& name : given) {
    if (name == u"h" || name == u"help") {
      result.request = CommandLine::Request::kHelp;
      return result;
    }
    if (name == u"version") {
      result.request = CommandLine::Request::kVersion;
      return result;
    }
  }
  for (const QString& file : parser.positionalArguments())
    if (!file.isEmpty()) result.files.push_back(file.toLatin1());
  for (const ToolkitOption& option : kToolkitOptions) {
    const QString name = QString::fromLatin1(option.name);
    if (!parsed || !parser.isSet(name)) continue;
    result.toolkitArguments.push_back(QByteArray("-") + option.name);
    if (option.takesValue) result.toolkitArguments.push_back(parser.value(name).toLatin1());
  }
  QByteArray firstSwitch;
  for (const QString& name : given) {
    const std::optional<HandOverOperation> operation = OperationOfWord(name.toLatin1());
    if (!operation) continue;
    if (firstSwitch.isEmpty()) firstSwitch = "--" + name.toLatin1();
    if (result.error.isEmpty() && *operation != result.operation &&
        result.operation != HandOverOperation::kShow)
      result.error = firstSwitch + " and --" + name.toLatin1() + " cannot be given together";
    result.operation = *operation;
  }
  if (!parsed) {
    const QStringList unknown = parser.unknownOptionNames();
    result.error = unknown.isEmpty() ? Sentence(parser.errorText().toLatin1())
                                     : "unknown option '" +
                                           SpellingOf(unknown.front().toLatin1(), arguments) + "'";
  }
  if (!result.error.isEmpty()) result.request = CommandLine::Request::kUsageError;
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
         "  --          take every later argument as a file\n"
         "\n"
         "Qt's options for the window are taken too: -platform NAME,\n"
         "-platformtheme NAME, -display DISPLAY, -style NAME, -stylesheet FILE,\n"
         "-qwindowgeometry WxH+X+Y, -session ID and -reverse. An option may be\n"
         "written with one dash or two, its value after a blank or '='. Any\n"
         "other option is a mistake: it is named, and nothing starts (exit 2).\n"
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
