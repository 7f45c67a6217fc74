// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line parser and the lines lockwren-cli prints, without a
// process around them.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/report_lines.h"
#include "engine/failure.h"
#include "platform/error.h"

namespace {

struct ParseCase {
  std::vector<std::string> arguments;
  CliCommand command;
  std::vector<std::string> files;
  bool stdinPassword, quiet, recursive, keepGoing;
  int passes;
};

TEST(CliParserTest, AcceptsTheGnuForms) {
  const std::vector<ParseCase> cases = {
      {{"encrypt", "-s", "a"}, CliCommand::Encrypt, {"a"}, true, false, false, false, 3},
      {{"encrypt", "a", "--password-stdin", "b"},
       CliCommand::Encrypt,
       {"a", "b"},
       true,
       false,
       false,
       false,
       3},
      {{"decrypt", "-sqrk", "x.lwx"}, CliCommand::Decrypt, {"x.lwx"}, true, true, true, true, 3},
      {{"verify", "--keep-going", "--recursive", "--quiet", "d"},
       CliCommand::Verify,
       {"d"},
       false,
       true,
       true,
       true,
       3},
      {{"wipe", "--passes=1", "f"}, CliCommand::Wipe, {"f"}, false, false, false, false, 1},
      {{"wipe", "--passes", "0", "f"}, CliCommand::Wipe, {"f"}, false, false, false, false, 0},
      {{"wipe", "f", "-p", "2"}, CliCommand::Wipe, {"f"}, false, false, false, false, 2},
      {{"wipe", "-p1", "-q", "f"}, CliCommand::Wipe, {"f"}, false, true, false, false, 1},
      {{"wipe", "--pass=2", "f"}, CliCommand::Wipe, {"f"}, false, false, false, false, 2},
      {{"hash", "-q", "--", "-r", "--help", "-"},
       CliCommand::Hash,
       {"-r", "--help", "-"},
       false,
       true,
       false,
       false,
       3},
      {{"hash", "a", "--", "--", "b"},
       CliCommand::Hash,
       {"a", "--", "b"},
       false,
       false,
       false,
       false,
       3},
  };
  for (const ParseCase& c : cases) {
    const std::string line = ::testing::PrintToString(c.arguments);
    CliOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.arguments, &options, &error)) << line << ": " << error;
    EXPECT_EQ(options.command, c.command) << line;
    EXPECT_EQ(options.files, c.files) << line;
    EXPECT_EQ(options.passwordSource == PasswordSource::Stdin, c.stdinPassword) << line;
    EXPECT_EQ(options.quiet, c.quiet) << line;
    EXPECT_EQ(options.recursive, c.recursive) << line;
    EXPECT_EQ(options.keepGoing, c.keepGoing) << line;
    EXPECT_EQ(options.passes, c.passes) << line;
  }
}

struct SourceCase {
  std::vector<std::string> arguments;
  PasswordSource source;
  int fd;
  std::string file;
};

// One place for the password: each alone is taken, two together (or one
// twice) are refused, and the password never shares standard input with
// the data.
TEST(CliParserTest, PasswordSources) {
  const std::vector<SourceCase> taken = {
      {{"encrypt", "f"}, PasswordSource::Terminal, -1, ""},
      {{"encrypt", "-s", "f"}, PasswordSource::Stdin, -1, ""},
      {{"decrypt", "--password-fd=3", "f"}, PasswordSource::Descriptor, 3, ""},
      {{"verify", "--password-fd", "0", "f"}, PasswordSource::Descriptor, 0, ""},
      {{"encrypt", "--password-file=pw.txt", "f"}, PasswordSource::File, -1, "pw.txt"},
      {{"encrypt", "--password-fi", "-", "f"}, PasswordSource::File, -1, "-"},
      {{"encrypt", "-2", "--password-fd=4", "-o", "out.lwx", "-"},
       PasswordSource::Descriptor,
       4,
       ""},
      {{"decrypt", "--password-file=/k", "-o", "-", "-"}, PasswordSource::File, -1, "/k"},
  };
  for (const SourceCase& c : taken) {
    const std::string line = ::testing::PrintToString(c.arguments);
    CliOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.arguments, &options, &error)) << line << ": " << error;
    EXPECT_EQ(options.passwordSource, c.source) << line;
    EXPECT_EQ(options.passwordFd, c.fd) << line;
    EXPECT_EQ(options.passwordFile, c.file) << line;
  }

  const std::string oneOnly = "the password comes from one place only";
  const std::string notBoth = "standard input cannot carry both the password and the data";
  const std::string fdNumber = "--password-fd takes the number of an open file descriptor";
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"encrypt", "-s", "--password-fd=3", "f"}, oneOnly},
      {{"encrypt", "--password-file=k", "-s", "f"}, oneOnly},
      {{"encrypt", "--password-fd=3", "--password-file=k", "f"}, oneOnly},
      {{"encrypt", "--password-fd=3", "--password-fd=4", "f"}, oneOnly},
      {{"encrypt", "-s", "-s", "f"}, oneOnly},
      {{"encrypt", "-2", "-s", "-o", "o.lwx", "-"}, notBoth},
      {{"encrypt", "-2", "--password-fd=0", "-o", "o.lwx", "-"}, notBoth},
      {{"decrypt", "--password-fd=hunter2", "f"}, fdNumber},
      {{"decrypt", "--password-fd=-1", "f"}, fdNumber},
      {{"decrypt", "--password-fd=", "f"}, fdNumber},
      {{"decrypt", "--password-fd=99999999999", "f"}, fdNumber},
      {{"decrypt", "--password-file=", "f"}, "--password-file takes the name of a file"},
      {{"hash", "--password-fd=3", "f"}, "unrecognized option '--password-fd'"},
      {{"wipe", "--password-file=k", "f"}, "unrecognized option '--password-file'"},
      {{"encrypt", "--password", "hunter2", "f"}, "--password-fd=N or --password-file=FILE"},
  };
  for (const auto& [arguments, message] : refused) {
    const std::string line = ::testing::PrintToString(arguments);
    CliOptions options;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(arguments, &options, &error)) << line;
    EXPECT_NE(error.find(message), std::string::npos) << line << ": " << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << line;
  }

  for (const CliCommand command : {CliCommand::Encrypt, CliCommand::Decrypt, CliCommand::Verify}) {
    EXPECT_NE(HelpText(command).find("--password-fd=N"), std::string::npos);
    EXPECT_NE(HelpText(command).find("--password-file=FILE"), std::string::npos);
  }
  EXPECT_EQ(HelpText(CliCommand::Wipe).find("--password-f"), std::string::npos);
}

TEST(CliParserTest, HelpAndVersion) {
  CliOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--help"}, &options, &error));
  EXPECT_EQ(options.command, CliCommand::Help);
  EXPECT_EQ(options.helpTopic, CliCommand::Help);
  // A command's help needs no files and wins over what else is there.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"encrypt", "--help"}, {"encrypt", "-s", "-h", "x"}}) {
    ASSERT_TRUE(ParseCommandLine(arguments, &options, &error)) << error;
    EXPECT_EQ(options.command, CliCommand::Help);
    EXPECT_EQ(options.helpTopic, CliCommand::Encrypt);
  }
  ASSERT_TRUE(ParseCommandLine({"--version"}, &options, &error));
  EXPECT_EQ(options.command, CliCommand::Version);

  const std::string version = VersionText("1.2.3");
  EXPECT_EQ(version.substr(0, version.find('\n')), "lockwren-cli (Lockwren) 1.2.3");
  EXPECT_NE(version.find("\nCopyright (C) "), std::string::npos);
  EXPECT_NE(version.find("GNU GPL version 3 or later"), std::string::npos);
  EXPECT_NE(HelpText(CliCommand::Wipe).find("--passes=N"), std::string::npos);
  EXPECT_EQ(HelpText(CliCommand::Hash).find("--password-stdin"), std::string::npos);
}

struct BadCase {
  std::vector<std::string> arguments;
  std::string error;  // what the message says
};

TEST(CliParserTest, RefusesWhatMakesNoSense) {
  const std::vector<BadCase> cases = {
      {{}, "no command given"},
      {{"frobnicate", "f"}, "unknown command 'frobnicate'"},
      {{"-q", "encrypt", "f"}, "the command comes first, before '-q'"},
      {{"encrypt"}, "no FILE given"},
      {{"encrypt", "-s"}, "no FILE given"},
      {{"decrypt", "--bogus", "f"}, "unrecognized option '--bogus'"},
      {{"decrypt", "-x", "f"}, "unrecognized option '-x'"},
      {{"decrypt", "-sx", "f"}, "unrecognized option '-x'"},
      {{"hash", "--password-stdin", "f"}, "unrecognized option '--password-stdin'"},
      {{"encrypt", "--passes=1", "f"}, "unrecognized option '--passes'"},
      {{"wipe", "--passes", "4", "f"}, "--passes takes 0, 1, 2 or 3"},
      {{"wipe", "--passes=11", "f"}, "--passes takes 0, 1, 2 or 3"},
      {{"wipe", "f", "--passes"}, "option '--passes' needs a value"},
      {{"wipe", "f", "-p"}, "option '-p' needs a value"},
      {{"wipe", "--quiet=yes", "f"}, "option '--quiet' takes no value"},
      {{"encrypt", "--password=hunter2", "f"}, "never taken from the command line"},
      {{"encrypt", "--password", "hunter2", "f"}, "never taken from the command line"},
      // Three options begin so now: an abbreviation of none of them.
      {{"encrypt", "--passw=hunter2", "f"}, "unrecognized option '--passw'"},
      {{"--help", "extra"}, "takes no further arguments"},
      {{"--version", "encrypt"}, "takes no further arguments"},
  };
  for (const BadCase& c : cases) {
    const std::string line = ::testing::PrintToString(c.arguments);
    CliOptions options;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.arguments, &options, &error)) << line;
    EXPECT_NE(error.find(c.error), std::string::npos) << line << ": " << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << "a password is never echoed";
  }
}

TEST(CliLinesTest, FailureLinePutsTheWordsFirst) {
  EXPECT_EQ(FailureLine("/tmp/a.lwx",
                        MakeFailureReport(platform::StatusError(platform::kStatusAuthTagMismatch),
                                          FailureSite::Decrypt)),
            "lockwren-cli: /tmp/a.lwx: The password is wrong, or the file is damaged (Error Code "
            "C000A002, EVP_DecryptFinal_ex)");
  EXPECT_EQ(FailureLine(
                "b", MakeFailureReport(platform::ErrnoError(EEXIST), FailureSite::TargetNameTaken)),
            "lockwren-cli: b: File exists (Error Code 17 EEXIST, linkat)");
  EXPECT_EQ(FailureLine("c", MakeFailureReport(platform::StatusError(platform::kStatusNoMemory),
                                               FailureSite::Encrypt)),
            "lockwren-cli: c: Not enough virtual memory or paging file quota is available to "
            "complete the specified operation (Error Code C0000017, EVP_EncryptUpdate)");
  // A number the system has no name for keeps the number alone.
  EXPECT_EQ(FailureLine("d", FailureReport{platform::ErrnoError(9999), "", "MapViewOfFile", "pread",
                                           FailureSite::ReadSource}),
            "lockwren-cli: d: Failed (Error Code 9999, pread)");
  // Plainer words, where there are some, take the system's place; the code stays.
  EXPECT_EQ(
      FailureLine("e", MakeFailureReport(platform::ErrnoError(ELOOP), FailureSite::CheckWipeTarget),
                  "is a symbolic link; not followed"),
      "lockwren-cli: e: is a symbolic link; not followed (Error Code 40 ELOOP, lstat)");
}

TEST(CliLinesTest, HashLinesEscapeAsSha256sumDoes) {
  const std::string digits(64, 'A');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name", digits + "  plain name\n"},
      {"back\\slash", "\\" + digits + "  back\\\\slash\n"},
      {"new\nline", "\\" + digits + "  new\\nline\n"},
      {"carriage\rreturn", "\\" + digits + "  carriage\\rreturn\n"},
      {"both\\\n", "\\" + digits + "  both\\\\\\n\n"},
  };
  for (const auto& [path, line] : cases) EXPECT_EQ(HashLine(digits, path), line);
}

TEST(CliLinesTest, SummaryCountsWithThousands) {
  EXPECT_EQ(FailureSummary(2, 1000), "2 of 1,000 files failed");
  EXPECT_EQ(FailureSummary(1, 3), "1 of 3 files failed");
  EXPECT_EQ(FailureSummary(1, 1), "1 of 1 file failed");
  EXPECT_EQ(GroupThousands(0), "0");
  EXPECT_EQ(GroupThousands(999), "999");
  EXPECT_EQ(GroupThousands(1234567), "1,234,567");
}

TEST(CliLinesTest, ProgressLineTellsFileOfCountAndTimeLeft) {
  EXPECT_EQ(ProgressLine::Compose("big.iso", 3, 40, "", 45, 812.34e6, 65),
            "big.iso  file 3 of 40   45 %  812.3 MB/s  1:05 left");
  EXPECT_EQ(ProgressLine::Compose("one", 1, 1, "pass 2 of 3", 7, 0, -1), "one  pass 2 of 3    7 %");
  EXPECT_EQ(ProgressLine::FormatDuration(0), "0:00");
  EXPECT_EQ(ProgressLine::FormatDuration(59.6), "1:00");
  EXPECT_EQ(ProgressLine::FormatDuration(3725), "1:02:05");
  EXPECT_DOUBLE_EQ(ProgressLine::SecondsLeft(10, 0.25), 30);
  EXPECT_DOUBLE_EQ(ProgressLine::SecondsLeft(10, 1), 0);
  EXPECT_LT(ProgressLine::SecondsLeft(10, 0), 0) << "nothing done yet: nothing to tell";
}

}  // namespace
