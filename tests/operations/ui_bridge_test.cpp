// SPDX-License-Identifier: GPL-3.0-or-later
// Workers reach the window through the bridge: a call runs on the window's
// thread while the worker waits, and a bridge that is let go never keeps a
// worker waiting, nor runs what it was given afterwards.

#include "operations/ui_bridge.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "tests/gui/gui_test_support.h"

namespace {

using operations::UiBridge;

TEST(UiBridgeTest, ACallRunsOnTheWindowsThreadAndTheWorkerWaitsForIt) {
  UiBridge bridge;
  QThread* windowThread = QThread::currentThread();
  std::atomic<bool> returned{false};
  QThread* ranOn = nullptr;
  int value = 0;
  std::thread worker([&] {
    const bool ran = bridge.Call([&] {
      ranOn = QThread::currentThread();
      value = 42;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(value, 42) << "the call has run when the worker goes on";
    returned = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 10000));
  worker.join();
  EXPECT_EQ(ranOn, windowThread);
  EXPECT_TRUE(bridge.Call([&] { value = 7; })) << "on the window's thread a call runs at once";
  EXPECT_EQ(value, 7);
}

TEST(UiBridgeTest, LettingGoReleasesAWaitingWorkerAndRunsNothingMore) {
  UiBridge bridge;
  std::atomic<bool> posted{false}, returned{false}, result{true};
  std::atomic<int> runs{0};
  std::thread worker([&] {
    posted = true;
    result = bridge.Call([&] { ++runs; });
    returned = true;
  });
  while (!posted) std::this_thread::yield();
  // The window goes away without handling its events.
  bridge.Detach();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(result);
  QCoreApplication::processEvents();  // a call still queued must not run now
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(bridge.Call([&] { ++runs; }));
  EXPECT_EQ(runs, 0);
}

}  // namespace
