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
  };
  const auto kShow = HandOverOperation::kShow;
  const std::vector<Case> cases = {
      {{}, Request::kWindow, kShow, {}},
      {{"a.txt"}, Request::kWindow, kShow, {"a.txt"}},
      {{"--encrypt", "a", "b"}, Request::kWindow, HandOverOperation::kEncrypt, {"a", "b"}},
      {{"a", "--decrypt", "b"}, Request::kWindow, HandOverOperation::kDecrypt, {"a", "b"}},
      {{"--hash", "x"}, Request::kWindow, HandOverOperation::kHash, {"x"}},
      {{"--wipe", "x", "--wipe"}, Request::kWindow, HandOverOperation::kWipe, {"x"}},
      // Help and version win, wherever they stand.
      {{"--encrypt", "a", "--help"}, Request::kHelp, kShow, {}},
      {{"-h"}, Request::kHelp, kShow, {}},
      {{"x", "--version", "--bogus"}, Request::kVersion, kShow, {}},
      // Options the program does not know.
      {{"--bogus", "a"}, Request::kUsageError, kShow, {"a"}},
      {{"--encrypt", "--decrypt", "a"}, Request::kUsageError, HandOverOperation::kDecrypt, {"a"}},
      {{"--show", "a"}, Request::kUsageError, kShow, {"a"}},
      {{"--Encrypt"}, Request::kUsageError, kShow, {}},
      // After "--" everything is a file; single dashes are files as before
      // (Qt's own options are gone by the time files are read).
      {{"--", "--encrypt", "--help"}, Request::kWindow, kShow, {"--encrypt", "--help"}},
      {{"-x", "-"}, Request::kWindow, kShow, {"-x", "-"}},
      {{""}, Request::kWindow, kShow, {}},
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
    EXPECT_EQ(parsed.error.isEmpty(), c.request != Request::kUsageError);
  }
  EXPECT_EQ(app::ParseCommandLine({"--bogus"}).error, QByteArray("unknown option '--bogus'"));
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
  for (const char* option : {"--encrypt", "--decrypt", "--hash", "--wipe", "--help", "--version"})
    EXPECT_TRUE(help.contains(option)) << option;
  EXPECT_TRUE(app::VersionText().startsWith("lockwren (Lockwren) " LOCKWREN_VERSION "\n"));
  const QByteArray usage = app::UsageText("unknown option '--x'");
  EXPECT_TRUE(usage.startsWith("lockwren: unknown option '--x'\nUsage: lockwren ["));
  EXPECT_LT(usage.count('\n'), 6);  // short: the whole help is one switch away
}

}  // namespace
