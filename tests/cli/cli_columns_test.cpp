// SPDX-License-Identifier: GPL-3.0-or-later
// The room text takes on a terminal, names shortened in the middle, and a
// progress line that fits however narrow the terminal is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "cli/text_columns.h"

namespace {

TEST(TextColumnsTest, ColumnsAsATerminalDrawsThem) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"report.pdf", 10},
      {"Zwölf", 5},
      {"日本語", 6},          // wide
      {"e\u0301t\u00e9", 3},  // a combining acute takes no column
      {"\U0001F600.txt", 6},  // an emoji takes two
      {"a\xff", 2},           // a byte that is no UTF-8: one replacement character
      {"a\xe6\x97", 3},       // a sequence cut short: each byte one
      {"\xc0\xaf", 2},        // an overlong '/': no character at all
      {"\xed\xa0\x80", 3},    // a surrogate: not in UTF-8
  };
  for (const auto& [text, columns] : cases)
    EXPECT_EQ(DisplayColumns(text), columns) << ::testing::PrintToString(text);
}

TEST(TextColumnsTest, WhatALineCannotShowBecomesAQuestionMark) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.txt", "plain name.txt"},
      {"two\nlines", "two?lines"},
      {"\x1b[2Jclear", "?[2Jclear"},  // no terminal control gets through
      {"tab\there", "tab?here"},
      {"next\xc2\x85line", "next?line"},  // a C1 control
      {"bad\xffutf8", "bad?utf8"},
      {"日本語 ß é", "日本語 ß é"},
  };
  for (const auto& [text, printable] : cases)
    EXPECT_EQ(PrintableText(text), printable) << ::testing::PrintToString(text);
}

TEST(TextColumnsTest, LongNamesAreShortenedInTheMiddle) {
  struct Case {
    std::string text;
    std::size_t columns;
    std::string shortened;
  };
  const std::vector<Case> cases = {
      {"report.pdf", 20, "report.pdf"},
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 9, "abcd…ghij"},
      {"abcdefghijk", 8, "abc…hijk"},  // the end gets the odd column
      {"abcdefghij", 2, "…j"},
      {"abcdefghij", 1, "…"},
      {"abcdefghij", 0, ""},
      // Wide characters are never cut in half, nor kept past the room.
      {"日本語のファイル名.txt", 10, "日本….txt"},
      {"日本語のファイル名.txt", 11, "日本….txt"},
      // A mark stays with its letter; the end never starts with one.
      {"e\u0301e\u0301e\u0301e\u0301e\u0301", 4, "e\u0301…e\u0301e\u0301"},
      {"Zwölf Boxkämpfer jagen Viktor.txt", 16, "Zwölf B…ktor.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
    const std::string shortened = ShortenInTheMiddle(c.text, c.columns);
    EXPECT_EQ(shortened, c.shortened);
    EXPECT_LE(DisplayColumns(shortened), c.columns);
    EXPECT_EQ(PrintableText(shortened), shortened) << "no UTF-8 sequence was cut apart";
  }
  EXPECT_EQ(CutToColumns("日本語", 5), "日本");
  EXPECT_EQ(CutToColumns("abc", 5), "abc");
}

// Over 100 columns of name, the third of three files, 42 %, 12.5 MB/s,
// 75 s left: on every width the line fits, without wrapping.
TEST(TextColumnsTest, TheProgressLineFitsEveryWidth) {
  const std::string name(60, 'n');
  const std::string longName = name + "ö" + name + ".tar.gz";
  const auto compose = [&](std::size_t columns) {
    return ProgressLine::Compose(longName, 3, 3, "", 42, 12.5e6, 75, columns);
  };
  EXPECT_EQ(compose(0), longName + "  file 3 of 3   42 %  12.5 MB/s  1:15 left");

  const std::string full = "  file 3 of 3   42 %  12.5 MB/s  1:15 left";
  // 79 columns: 37 for the name, its start and its end.
  EXPECT_EQ(compose(80), std::string(18, 'n') + "…" + std::string(11, 'n') + ".tar.gz" + full);

  // Narrower, the rate goes first, then the time left, then which file;
  // the percentage stays to the end.
  struct Case {
    std::size_t columns;
    std::string ending;
  };
  for (const Case& c : std::vector<Case>{{50, "  file 3 of 3   42 %  1:15 left"},
                                         {40, "  file 3 of 3   42 %"},
                                         {30, std::string(10, 'n') + "…nnnn.tar.gz   42 %"},
                                         {8, "   42 %"}}) {
    const std::string line = compose(c.columns);
    SCOPED_TRACE(line);
    EXPECT_LE(DisplayColumns(line), c.columns - 1);
    EXPECT_EQ(line.substr(line.size() - c.ending.size()), c.ending);
  }
  // A wipe's pass stays while there is room for it.
  EXPECT_EQ(ProgressLine::Compose("a.bin", 1, 1, "pass 2 of 3", 7, 0, -1, 40),
            "a.bin  pass 2 of 3    7 %");
  for (std::size_t columns = 1; columns < 100; ++columns)
    EXPECT_LT(DisplayColumns(compose(columns)), columns) << columns;
}

}  // namespace
