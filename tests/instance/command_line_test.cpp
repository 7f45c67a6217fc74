// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the window's command line: switches, files and mistakes, and the
// hand-over made of them.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using app::CommandLine;
using app::HandOverOperation;
using Request = CommandLine::Request;

TEST(CommandLine, SwitchesFilesAndMistakes) {
  struct Case {
    std::vector<QByteArray> arguments;
    Request request;
    HandOverOperation operation;
    std::vector<QByteArray> files;
    std::vector<QByteArray> toolkit = {};  // what QApplication is given
    QByteArray error = {};
  };
  const auto kShow = HandOverOperation::kShow;
  const auto kEncrypt = HandOverOperation::kEncrypt;
  const auto kWipe = HandOverOperation::kWipe;
  const std::vector<Case> cases = {
      {{}, Request::kWindow, kShow, {}},
      {{"a.txt"}, Request::kWindow, kShow, {"a.txt"}},
      {{"--encrypt", "a", "b"}, Request::kWindow, kEncrypt, {"a", "b"}},
      {{"a", "--decrypt", "b"}, Request::kWindow, HandOverOperation::kDecrypt, {"a", "b"}},
      {{"--hash", "x"}, Request::kWindow, HandOverOperation::kHash, {"x"}},
      {{"--wipe", "x", "--wipe"}, Request::kWindow, kWipe, {"x"}},
      // One dash or two, as Qt's own options.
      {{"-encrypt", "a"}, Request::kWindow, kEncrypt, {"a"}},
      // Help and version win, wherever they stand; the first given of them.
      {{"--encrypt", "a", "--help"}, Request::kHelp, kShow, {}},
      {{"-h"}, Request::kHelp, kShow, {}},
      {{"-v", "--help"}, Request::kHelp, kShow, {}},
      {{"x", "--version", "--bogus"}, Request::kVersion, kShow, {}},
      {{"--version", "-h"}, Request::kVersion, kShow, {}},
      // Options the program does not know, however spelled.
      {{"--bogus", "a"}, Request::kUsageError, kShow, {"a"}, {}, "unknown option '--bogus'"},
      {{"-v"}, Request::kUsageError, kShow, {}, {}, "unknown option '-v'"},
      {{"a.txt", "-x", "b.txt"},
       Request::kUsageError,
       kShow,
       {"a.txt", "b.txt"},
       {},
       "unknown option '-x'"},
      {{"-hv"}, Request::kUsageError, kShow, {}, {}, "unknown option '-hv'"},
      {{"--bogus=1"}, Request::kUsageError, kShow, {}, {}, "unknown option '--bogus'"},
      {{"--show", "a"}, Request::kUsageError, kShow, {"a"}, {}, "unknown option '--show'"},
      {{"--Encrypt"}, Request::kUsageError, kShow, {}, {}, "unknown option '--Encrypt'"},
      {{"--caf\xc3\xa9"}, Request::kUsageError, kShow, {}, {}, "unknown option '--caf\xc3\xa9'"},
      // Qt options that load code are not handed on.
      {{"-plugin", "x"}, Request::kUsageError, kShow, {"x"}, {}, "unknown option '-plugin'"},
      // Values: switches take none, Qt's options need one.
      {{"--encrypt=yes", "a"},
       Request::kUsageError,
       kEncrypt,
       {"a"},
       {},
       "unexpected value after '--encrypt'"},
      {{"-reverse=1"}, Request::kUsageError, kShow, {}, {}, "unexpected value after '-reverse'"},
      {{"a", "-style"}, Request::kUsageError, kShow, {"a"}, {}, "missing value after '-style'"},
      {{"--encrypt", "--decrypt", "a"},
       Request::kUsageError,
       HandOverOperation::kDecrypt,
       {"a"},
       {},
       "--encrypt and --decrypt cannot be given together"},
      {{"--wipe", "a", "--wipe", "-encrypt"},
       Request::kUsageError,
       kEncrypt,
       {"a"},
       {},
       "--wipe and --encrypt cannot be given together"},
      // Qt's own options go to Qt, in either spelling, the last value of
      // one given twice; whatever their place among the files.
      {{"-style", "fusion", "a", "--platform=offscreen", "-reverse", "b"},
       Request::kWindow,
       kShow,
       {"a", "b"},
       {"-platform", "offscreen", "-style", "fusion", "-reverse"}},
      {{"--style=windows", "--wipe", "a", "-style", "fusion", "-platformtheme", "gtk3", "-display",
        ":1", "-stylesheet", "my.qss", "-qwindowgeometry", "800x600", "-session", "s1"},
       Request::kWindow,
       kWipe,
       {"a"},
       {"-platformtheme", "gtk3", "-display", ":1", "-style", "fusion", "-stylesheet", "my.qss",
        "-qwindowgeometry", "800x600", "-session", "s1"}},
      // A value is the next argument, whatever it looks like.
      {{"-style", "--help"}, Request::kWindow, kShow, {}, {"-style", "--help"}},
      // After "--" everything is a file, Qt's options too; "-" is a file.
      {{"--", "--encrypt", "--help", "-platform", "x"},
       Request::kWindow,
       kShow,
       {"--encrypt", "--help", "-platform", "x"}},
      {{"--hash", "a", "--", "-v", "--"},
       Request::kWindow,
       HandOverOperation::kHash,
       {"a", "-v", "--"}},
      {{"-"}, Request::kWindow, kShow, {"-"}},
      {{""}, Request::kWindow, kShow, {}},
      // A name that is not UTF-8 stays the bytes it was.
      {{"caf\xe9.txt", "-style", "\xff"},
       Request::kWindow,
       kShow,
       {"caf\xe9.txt"},
       {"-style", "\xff"}},
  };
  for (const Case& c : cases) {
    QByteArray trace;
    for (const QByteArray& argument : c.arguments) trace += "[" + argument + "] ";
    SCOPED_TRACE(trace.constData());
    const CommandLine parsed = app::ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.request, c.request);
    if (c.request == Request::kHelp || c.request == Request::kVersion) continue;
    EXPECT_EQ(parsed.operation, c.operation);
    EXPECT_EQ(parsed.files, c.files);
    EXPECT_EQ(parsed.toolkitArguments, c.toolkit);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(CommandLine, TheHandOverHoldsTheFilesThatExistAsAbsolutePaths) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray root = QFile::encodeName(dir.path());
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub/deeper"));
  for (const char* name : {"sub/a.txt", "sub/b_txt.lwx", "sub/deeper/c", "with blank"})
    ASSERT_TRUE(QFile(dir.path() + "/" + name).open(QIODevice::WriteOnly));
  CommandLine commandLine;
  commandLine.operation = HandOverOperation::kWipe;
  commandLine.files = {"sub/a.txt",  root + "/sub/b_txt.lwx", "missing", "sub/./deeper/../a.txt",
                       "with blank", "sub/deeper/c",          "sub",     root + "//sub//deeper/",
                       "sub/a.txt/x"};
  const app::HandOver handOver = app::HandOverOf(commandLine, root);
  EXPECT_EQ(handOver.operation, HandOverOperation::kWipe);
  const std::vector<QByteArray> expected = {root + "/sub/a.txt",  root + "/sub/b_txt.lwx",
                                            root + "/with blank", root + "/sub/deeper/c",
                                            root + "/sub",        root + "/sub/deeper"};
  EXPECT_EQ(handOver.paths, expected);
}

// ".." after a symbolic link goes up from the link's target, as it does for
// the shell and the kernel: the file handed over is the one the user named.
TEST(CommandLine, DotsAfterALinkAreReadAsTheFileSystemReadsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray root = QFile::encodeName(dir.path());
  ASSERT_TRUE(QDir(dir.path()).mkpath("real/inner"));
  for (const char* name : {"notes.txt", "real/notes.txt", "real/inner/kept"})
    ASSERT_TRUE(QFile(dir.path() + "/" + name).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(dir.path() + "/real/inner", dir.path() + "/link"));
  ASSERT_TRUE(QFile::link(dir.path() + "/real/inner/kept", dir.path() + "/alias"));
  CommandLine commandLine;
  commandLine.operation = HandOverOperation::kWipe;
  commandLine.files = {"link/../notes.txt", "alias", "link/.."};
  const app::HandOver handOver = app::HandOverOf(commandLine, root);
  // A link named last stays the link: what is done to it is its own business.
  const std::vector<QByteArray> expected = {root + "/real/notes.txt", root + "/alias",
                                            root + "/real"};
  EXPECT_EQ(handOver.paths, expected);
}

TEST(CommandLine, TextsNameTheSwitches) {
  const QByteArray help = app::HelpText();
  for (const char* option : {"--encrypt", "--decrypt", "--hash", "--wipe", "--help", "--version",
                             "-platform NAME", "-style NAME", "-reverse"})
    EXPECT_TRUE(help.contains(option)) << option;
  EXPECT_TRUE(app::VersionText().startsWith("lockwren (Lockwren) " LOCKWREN_VERSION "\n"));
  const QByteArray usage = app::UsageText("unknown option '--x'");
  EXPECT_TRUE(usage.startsWith("lockwren: unknown option '--x'\nUsage: lockwren ["));
  EXPECT_LT(usage.count('\n'), 6);  // short: the whole help is one switch away
}

}  // namespace
