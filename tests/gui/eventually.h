// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the window to get somewhere, as a GoogleTest assertion. QTest's
// QTRY_ macros report to QTest's own log, which a GoogleTest run never reads:
// a condition that never held would end the test early and let it pass.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

// Processes events until condition holds; fails the test when it has not
// after timeoutMs.
#define ASSERT_EVENTUALLY(condition, timeoutMs)                                             \
  ASSERT_TRUE(                                                                              \
      QTest::qWaitFor([&]() -> bool { return static_cast<bool>(condition); }, (timeoutMs))) \
      << "still false after " << (timeoutMs) << " ms: " #condition

// The same for two values that are to become equal; a failure shows both.
#define ASSERT_EVENTUALLY_EQ(actual, expected, timeoutMs)                                 \
  do {                                                                                    \
    (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, (timeoutMs)); \
    ASSERT_EQ(actual, expected) << "after " << (timeoutMs) << " ms";                      \
  } while (false)
