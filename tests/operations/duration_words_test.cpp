// SPDX-License-Identifier: GPL-3.0-or-later
// The window's words for a guessing time say what lockwren-cli says, in
// English: the same steps from seconds to years and the same rounding.
#include "operations/duration_words.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "engine/password_estimate.h"

namespace {

TEST(DurationWordsTest, EnglishWordsMatchTheCommandLines) {
  ASSERT_EQ(QLocale().language(), QLocale::English);
  // From under a second to past a million years, in steps finer than any
  // of the units, and exactly on each unit's edge.
  for (int step = -20; step <= 300; ++step) {
    const double secondsLog10 = step * 0.05;
    EXPECT_EQ(operations::DurationWords(secondsLog10).toStdString(),
              password_estimate::DurationInWords(secondsLog10))
        << "10^" << secondsLog10 << " s";
  }
  for (double edge : {60.0, 3600.0, 86400.0, 365.25 * 86400, 1e6 * 365.25 * 86400}) {
    EXPECT_EQ(operations::DurationWords(std::log10(edge)).toStdString(),
              password_estimate::DurationInWords(std::log10(edge)))
        << edge << " s";
  }
  EXPECT_EQ(operations::DurationWords(std::log10(4321 * 365.25 * 86400)), "about 4,300 years");
  EXPECT_EQ(operations::DurationWords(std::log10(86400.0)), "about 1 day");
}

}  // namespace
