// SPDX-License-Identifier: GPL-3.0-or-later
// The operation that owns a run of files: its worker thread, the order of
// its final message, and when the key may go.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine_test_support.h"

using namespace testing_support;

namespace {

class OperationTest : public EngineTest {
 protected:
  // Waits until the operation's thread has sent a final message.
  void WaitForFinal() { m_operation.WaitUntilIdle(); }
  bool KeyOpen() const { return m_operation.Context().hKey.IsOpen(); }
};

TEST_F(OperationTest, AKeyClosedWhileAWorkerRunsGoesOnlyAfterItsLastMessage) {
  WriteBytes(Path("source"), RandomBytes(1 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  bool asked = false, keptDuringWork = false, closedAtFinal = false;
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Progress && !asked) {
      CloseCipherContext();  // as a window closing the operation early would
      asked = true;
      keptDuringWork = KeyOpen();
    }
    if (message.kind == WorkerEventKind::Finished) closedAtFinal = !KeyOpen();
  };
  m_record.nOperation = OPERATION_ENCRYPT;
  m_record.strSource = Path("source");
  m_record.strTarget = Path("source.lwx");
  ASSERT_TRUE(m_operation.StartWorker(WorkerKind::Crypt, &m_record));
  WaitForFinal();
  EXPECT_TRUE(keptDuringWork) << "the worker still needed the key";
  EXPECT_TRUE(closedAtFinal) << "the key went before the final message";
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  EXPECT_TRUE(std::filesystem::exists(Path("source.lwx")));
}

// As the window does: the handler of one file's final message starts the
// next file's worker, and after the last one closes the key at once.
TEST_F(OperationTest, TheFinalMessageStartsTheNextFileAndTheLastOneClosesTheKey) {
  for (const char* name : {"a", "b", "c"}) WriteBytes(Path(name), RandomBytes(70000));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  const std::vector<std::string> files = {"a", "b", "c"};
  std::size_t next = 0;
  bool keyGoneAtOnce = false;
  const auto start = [&] {
    m_record.strSource = Path(files[next]);
    m_record.strTarget = Path(files[next] + ".lwx");
    m_record.bLastFile = next + 1 == files.size();
    ++next;
    return m_operation.StartWorker(WorkerKind::Crypt, &m_record);
  };
  m_target.onMessage = [&](const Message& message) {
    if (message.kind != WorkerEventKind::Finished) return;
    if (next < files.size()) {
      EXPECT_TRUE(start());
    } else {
      CloseCipherContext();
      keyGoneAtOnce = !KeyOpen();
    }
  };
  m_record.nOperation = OPERATION_ENCRYPT;
  ASSERT_TRUE(start());
  WaitForFinal();
  EXPECT_EQ(next, files.size());
  EXPECT_TRUE(keyGoneAtOnce);
  for (const char* name : {"a.lwx", "b.lwx", "c.lwx"})
    EXPECT_TRUE(std::filesystem::exists(Path(name)));
  EXPECT_EQ(m_target.Milestones().size(), 3u);
}

TEST_F(OperationTest, DestroyingAnOperationStopsItsWorkerAndWaitsForIt) {
  WriteBytes(Path("big"), RandomBytes(16 << 20));
  std::atomic<int> progress{0};
  RecordingTarget target;
  target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Progress) ++progress;
  };
  OperationRecord record;
  record.events = &target;
  record.nOperation = OPERATION_ENCRYPT;
  record.strSource = Path("big");
  record.strTarget = Path("big.lwx");
  {
    Operation operation;
    ASSERT_TRUE(operation.OpenCipherContext(u"pw"));
    ASSERT_TRUE(operation.StartWorker(WorkerKind::Crypt, &record));
    while (progress == 0) std::this_thread::yield();
  }  // the destructor cancels and joins: the worker is done when it returns
  ASSERT_FALSE(target.messages.empty());
  EXPECT_EQ(target.messages.back(), (Message{WorkerKind::Crypt, WorkerEventKind::Cancelled, 0}));
  EXPECT_EQ(FolderEntries(m_folder), std::vector<std::string>{"big"}) << "nothing partial stays";
}

TEST_F(OperationTest, OnlyOneWorkerWaitsToRunAtATime) {
  WriteBytes(Path("a"), RandomBytes(1000));
  ASSERT_TRUE(OpenForHashing());
  std::atomic<bool> release{false};
  m_target.onMessage = [&](const Message&) {
    while (!release) std::this_thread::yield();
  };
  OperationRecord second = m_record;
  m_record.strSource = second.strSource = Path("a");
  ASSERT_TRUE(m_operation.StartWorker(WorkerKind::Hash, &m_record));
  // The first may already run; one more may wait, a third may not.
  const bool queued = m_operation.StartWorker(WorkerKind::Hash, &second);
  const bool another = queued && m_operation.StartWorker(WorkerKind::Hash, &second);
  EXPECT_FALSE(another);
  release = true;
  m_operation.Cancel();
  WaitForFinal();
}

// A front end that starts a file and waits for it must find it ended: the
// moment the thread takes the file off the queue is no gap in which the
// operation looks idle.
TEST_F(OperationTest, WaitingUntilIdleAlwaysSeesTheFinalMessage) {
  WriteBytes(Path("a"), RandomBytes(100));
  std::atomic<int> finals{0};
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Finished) ++finals;
  };
  m_record.nOperation = OPERATION_HASH;
  m_record.strSource = Path("a");
  constexpr int kRounds = 1000;  // the gap, where there is one, is narrow
  for (int round = 1; round <= kRounds; ++round) {
    ASSERT_TRUE(OpenForHashing());
    ASSERT_TRUE(m_operation.StartWorker(WorkerKind::Hash, &m_record));
    // Waits that start a little later each round, to meet the thread at
    // every point of taking the file.
    for (int spin = 0; spin < round % 100; ++spin) std::this_thread::yield();
    m_operation.WaitUntilIdle();
    ASSERT_EQ(finals, round) << "idle before the final message";
  }
}

// A front end with several files in flight answers each file's gate. A
// file told to stop there is left exactly as it was; one told to go on ends
// as it would without a gate.
class AnsweringGate : public CommitGate {
 public:
  explicit AnsweringGate(bool go) : m_go(go) {}
  bool WaitForTurn() override {
    ++asked;
    return m_go;
  }
  int asked = 0;

 private:
  bool m_go;
};

TEST_F(OperationTest, AFileStoppedAtItsGateIsLeftAsItWas) {
  const std::vector<std::uint8_t> bytes = RandomBytes(300000);  // several chunks and blocks
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  m_operation.SetWipingPasses(1);
  struct Case {
    WorkerKind kind;
    std::int32_t operation;
    bool go;
    std::vector<std::string> after;  // the folder's entries afterwards
    WorkerEventKind final;
  };
  for (const Case& c : {
           Case{WorkerKind::Crypt, OPERATION_ENCRYPT, false, {"a"}, WorkerEventKind::Cancelled},
           Case{WorkerKind::Crypt,
                OPERATION_ENCRYPT,
                true,
                {"a", "a.lwx"},
                WorkerEventKind::Finished},
           Case{WorkerKind::Wipe, OPERATION_WIPE, false, {"a"}, WorkerEventKind::Cancelled},
           Case{WorkerKind::Wipe, OPERATION_WIPE, true, {}, WorkerEventKind::Finished},
       }) {
    SCOPED_TRACE(std::string(c.kind == WorkerKind::Crypt ? "encrypt" : "wipe") +
                 (c.go ? ", go" : ", stop"));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    WriteBytes(Path("a"), bytes);
    std::filesystem::permissions(Path("a"), std::filesystem::perms::owner_read);
    AnsweringGate gate(c.go);
    m_target.messages.clear();
    m_record.nOperation = c.operation;
    m_record.strSource = Path("a");
    m_record.strTarget = Path("a.lwx");
    m_record.commitGate = &gate;
    m_operation.RunWorker(c.kind, &m_record);
    EXPECT_EQ(gate.asked, 1);
    EXPECT_EQ(FolderEntries(m_folder), c.after);
    ASSERT_FALSE(m_target.messages.empty());
    EXPECT_EQ(m_target.messages.back().kind, c.final);
    if (!c.go) {
      EXPECT_EQ(ReadBytes(Path("a")), bytes);
      EXPECT_EQ(std::filesystem::status(Path("a")).permissions(),
                std::filesystem::perms::owner_read);
    }
  }
}

}  // namespace

namespace {

// Holds a worker at its gate until released.
class HeldGate : public CommitGate {
 public:
  bool WaitForTurn() override {
    std::unique_lock lock(m_mutex);
    m_reached = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
    return true;
  }
  void WaitUntilReached() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_reached; });
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_reached = false, m_released = false;
};

// The key is asked to go while one file runs and the next waits in the
// queue: the queued file still has it, and it goes after that file.
TEST_F(OperationTest, AQueuedFileKeepsTheKeyItWasStartedWith) {
  WriteBytes(Path("a"), RandomBytes(70000));
  WriteBytes(Path("b"), RandomBytes(70000));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  HeldGate gate;
  m_record.nOperation = OPERATION_ENCRYPT;
  m_record.strSource = Path("a");
  m_record.strTarget = Path("a.lwx");
  m_record.commitGate = &gate;
  OperationRecord second = m_record;
  second.strSource = Path("b");
  second.strTarget = Path("b.lwx");
  second.commitGate = nullptr;
  ASSERT_TRUE(m_operation.StartWorker(WorkerKind::Crypt, &m_record));
  gate.WaitUntilReached();
  ASSERT_TRUE(m_operation.StartWorker(WorkerKind::Crypt, &second));
  m_operation.CloseCipherContext();
  EXPECT_TRUE(KeyOpen()) << "a file still runs";
  gate.Release();
  WaitForFinal();
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0},
                                  {WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  EXPECT_TRUE(std::filesystem::exists(Path("b.lwx")));
  EXPECT_FALSE(KeyOpen()) << "the key went after the queued file";
  EXPECT_TRUE(m_reports.empty());
}

}  // namespace
