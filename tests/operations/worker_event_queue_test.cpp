// SPDX-License-Identifier: GPL-3.0-or-later
// Workers reach the window through the event queue: posting never waits for
// the window thread, not even while it is busy in a dialog; the window gets
// every event in the order it was posted, on its own thread, with progress
// that it has not taken yet folded into the newest.

#include "operations/worker_event_queue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "tests/gui/gui_test_support.h"

namespace {

using operations::WorkerEventQueue;

struct Delivered {
  WorkerEventKind kind;
  int value;
  bool onWindowThread;
  bool operator==(const Delivered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Delivered& seen) {
  return out << static_cast<int>(seen.kind) << ":" << seen.value
             << (seen.onWindowThread ? "" : " (off the window thread)");
}

class WorkerEventQueueTest : public ::testing::Test {
 protected:
  WorkerEventQueue m_queue{[this](const WorkerEvent& event) {
    m_seen.push_back({event.kind, event.kind == WorkerEventKind::Pass ? event.pass : event.percent,
                      QThread::currentThread() == qApp->thread()});
    if (event.IsFinal()) m_failures = event.failures;
    if (m_onEvent) m_onEvent(event);
  }};
  std::vector<Delivered> m_seen;
  std::vector<FailureReport> m_failures;
  std::function<void(const WorkerEvent&)> m_onEvent;
};

TEST_F(WorkerEventQueueTest, AWorkerPostsWithoutWaitingAndTheWindowGetsEverythingInOrder) {
  // The window thread is held here, as by a dialog, while the worker posts
  // its whole run: the worker finishes all the same.
  WorkerEvent failed = WorkerEvent::Final(WorkerKind::Wipe, WorkerEventKind::Failed);
  failed.failures.push_back(MakeFailureReport(platform::ErrnoError(EIO), FailureSite::Overwrite));
  std::thread worker([&] {
    m_queue.Post(WorkerEvent::Pass(1));
    m_queue.Post(WorkerEvent::Progress(WorkerKind::Wipe, 40));
    m_queue.Post(WorkerEvent::Pass(2));
    m_queue.Post(failed);
  });
  worker.join();
  EXPECT_TRUE(m_seen.empty()) << "nothing reaches the window off its own thread";
  EXPECT_EQ(m_queue.Waiting(), 4u);

  ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.size() == 4; }, 5000));
  EXPECT_EQ(m_seen, (std::vector<Delivered>{{WorkerEventKind::Pass, 1, true},
                                            {WorkerEventKind::Progress, 40, true},
                                            {WorkerEventKind::Pass, 2, true},
                                            {WorkerEventKind::Failed, 0, true}}));
  ASSERT_EQ(m_failures.size(), 1u) << "the report travels inside the final event";
  EXPECT_EQ(m_failures[0].code, platform::ErrnoError(EIO));
  EXPECT_EQ(m_failures[0].function, "WriteFile");
}

TEST_F(WorkerEventQueueTest, ProgressNotYetTakenIsFoldedIntoTheNewest) {
  std::thread worker([&] {
    for (int percent = 1; percent <= 100; ++percent)
      m_queue.Post(WorkerEvent::Progress(WorkerKind::Crypt, percent));
    m_queue.Post(WorkerEvent::Final(WorkerKind::Crypt, WorkerEventKind::Finished));
  });
  worker.join();
  EXPECT_EQ(m_queue.Waiting(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.size() == 2; }, 5000));
  EXPECT_EQ(m_seen, (std::vector<Delivered>{{WorkerEventKind::Progress, 100, true},
                                            {WorkerEventKind::Finished, 0, true}}));
}

TEST_F(WorkerEventQueueTest, AHandlerThatRunsALoopOfItsOwnKeepsTheOrder) {
  // The first event's handler runs the event loop (as a modal dialog does)
  // while the worker posts more: they come after it, not inside it.
  bool inside = false;
  std::vector<int> seenInside;
  m_onEvent = [&](const WorkerEvent& event) {
    if (event.kind != WorkerEventKind::Pass || event.pass != 1) {
      if (inside) seenInside.push_back(event.pass);
      return;
    }
    inside = true;
    std::thread worker([&] {
      m_queue.Post(WorkerEvent::Pass(2));
      m_queue.Post(WorkerEvent::Pass(3));
    });
    worker.join();
    QTest::qWait(50);
    inside = false;
  };
  m_queue.Post(WorkerEvent::Pass(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.size() == 3; }, 5000));
  EXPECT_TRUE(seenInside.empty());
  EXPECT_EQ(m_seen, (std::vector<Delivered>{{WorkerEventKind::Pass, 1, true},
                                            {WorkerEventKind::Pass, 2, true},
                                            {WorkerEventKind::Pass, 3, true}}));
}

}  // namespace
