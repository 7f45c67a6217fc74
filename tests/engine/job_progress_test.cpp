// SPDX-License-Identifier: GPL-3.0-or-later
// Where a run of files stands as a whole, and how a new file's trip to the
// disk is told to whoever shows the progress.

#include "engine/job_progress.h"

#include <cerrno>

#include "engine_test_support.h"
#include "lwx2_test_support.h"
#include "platform/fault_injection.h"

using namespace testing_support;
using platform::CallsMade;
using platform::FaultSite;

namespace {

TEST(JobProgressTest, FileFractionCountsEachPassOfAWipeAlike) {
  struct Case {
    int percent, pass, passes;
    double expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0.0},   {50, 0, 0, 0.5}, {100, 0, 0, 1.0}, {50, 1, 3, 0.5 / 3}, {0, 2, 3, 1.0 / 3},
      {100, 3, 3, 1.0}, {40, 2, 2, 0.7}, {150, 0, 0, 1.0}, {-5, 0, 0, 0.0},     {50, 9, 3, 2.5 / 3},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(job_progress::FileFraction(c.percent, c.pass, c.passes), c.expected)
        << c.percent << " % of pass " << c.pass << " of " << c.passes;
}

TEST(JobProgressTest, BytesAndFilesDoneAcrossARun) {
  job_progress::JobProgress job({100, 300, 600});
  EXPECT_EQ(job.FileCount(), 3u);
  EXPECT_EQ(job.TotalBytes(), 1000);
  EXPECT_EQ(job.FileNumber(), 0u) << "nothing started yet";
  EXPECT_EQ(job.BytesDone(), 0);

  job.StartFile(0);
  job.SetPercent(50);
  EXPECT_EQ(job.FileNumber(), 1u);
  EXPECT_EQ(job.BytesDone(), 50);
  job.FinishFile();
  EXPECT_EQ(job.BytesDone(), 100);

  job.StartFile(1);
  EXPECT_EQ(job.BytesDone(), 100) << "a new file starts from nothing";
  job.SetPercent(100);
  EXPECT_EQ(job.BytesDone(), 400);

  // The second file vanished before its turn: the third counts it as done.
  job.StartFile(2);
  job.StartPass(2, 3);
  job.SetPercent(50);
  EXPECT_EQ(job.FileNumber(), 3u);
  EXPECT_EQ(job.BytesDone(), 400 + 300);  // half of pass 2 of 3 of 600 bytes
  EXPECT_DOUBLE_EQ(job.FractionDone(), 0.7);
  job.FinishFile();
  EXPECT_EQ(job.BytesDone(), 1000);
  EXPECT_DOUBLE_EQ(job.FractionDone(), 1.0);
}

TEST(JobProgressTest, EmptyFilesAreCountedByFiles) {
  job_progress::JobProgress job({0, 0, 0, 0});
  job.StartFile(1);
  job.SetPercent(100);
  EXPECT_EQ(job.TotalBytes(), 0);
  EXPECT_DOUBLE_EQ(job.FractionDone(), 0.5);
  // A size that could not be read counts as nothing, not as a negative.
  job_progress::JobProgress unreadable({-1, 10});
  EXPECT_EQ(unreadable.TotalBytes(), 10);
}

TEST(JobProgressTest, TimeLeftOnlyAfterTheFirstSecondsAndAtThePaceSoFar) {
  job_progress::JobProgress job({1000, 1000});
  job.StartFile(0);
  job.SetPercent(50);  // a quarter of the run
  EXPECT_LT(job.SecondsLeft(job_progress::kTimeLeftAfterSeconds - 0.5), 0) << "too early to tell";
  EXPECT_DOUBLE_EQ(job.SecondsLeft(10), 30);
  job.StartFile(1);
  job.FinishFile();
  EXPECT_DOUBLE_EQ(job.SecondsLeft(40), 0);
  job_progress::JobProgress idle({1000});
  idle.StartFile(0);
  EXPECT_LT(idle.SecondsLeft(60), 0) << "nothing done: nothing to tell from";
  EXPECT_EQ(job_progress::FormatDuration(30), "0:30");
  EXPECT_EQ(job_progress::FormatDuration(3725), "1:02:05");
}

// The receiver hears that a new file is being written to the disk after its
// last byte is made and before the sync, and that it is written once it has
// its name; a file whose sync fails never says it was written.
TEST_F(EngineTest, WritingToTheDiskIsToldBeforeTheSyncAndWrittenOnceTheNameIsThere) {
  struct Case {
    const char* name;
    int format;
    bool decrypt;
    bool syncFails;
  };
  const Case cases[] = {
      {"encrypting, format 1", 1, false, false}, {"decrypting, format 1", 1, true, false},
      {"encrypting, format 2", 2, false, false}, {"decrypting, format 2", 2, true, false},
      {"a sync that fails", 1, false, true},
  };
  WriteBytes(Path("plain"), RandomBytes(150000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenWithPassword(u"pw"));
    m_operation.Context().writeFormat = c.format;
    m_operation.Context().kdfCost = lwx2_test::kSmallCost;
    m_record.bTargetNamedByUser = true;  // format 2 would bring back the name "plain"
    std::filesystem::remove(Path("sealed"));
    std::filesystem::remove(Path("out"));
    if (c.decrypt) Encrypt("plain", "sealed");
    std::vector<platform::Fault> faults;
    if (c.syncFails) faults.push_back({.site = FaultSite::SyncFile, .error = EIO});
    platform::ScopedFaults injected(faults);
    const std::int64_t syncsBefore = CallsMade(FaultSite::SyncFile);
    std::int64_t syncsAtWriting = -1;
    bool namedAtWriting = true, namedAtWritten = false;
    m_target.messages.clear();
    m_target.onMessage = [&](const Message& message) {
      if (message.kind == WorkerEventKind::Writing) {
        syncsAtWriting = CallsMade(FaultSite::SyncFile) - syncsBefore;
        namedAtWriting = std::filesystem::exists(Path("out"));
      }
      if (message.kind == WorkerEventKind::Written)
        namedAtWritten = std::filesystem::exists(Path("out"));
    };
    if (c.decrypt)
      Decrypt("sealed", "out");
    else
      Encrypt("plain", "out");
    m_target.onMessage = nullptr;
    CloseCipherContext();

    std::vector<WorkerEventKind> steps;
    for (const Message& message : m_target.messages)
      if (message.kind != WorkerEventKind::Progress) steps.push_back(message.kind);
    ASSERT_FALSE(m_target.messages.empty());
    EXPECT_EQ(syncsAtWriting, 0) << "told before the data goes to the disk";
    EXPECT_FALSE(namedAtWriting);
    if (c.syncFails) {
      EXPECT_EQ(steps, (std::vector{WorkerEventKind::Writing, WorkerEventKind::Failed}));
      continue;
    }
    EXPECT_EQ(steps, (std::vector{WorkerEventKind::Writing, WorkerEventKind::Written,
                                  WorkerEventKind::Finished}));
    EXPECT_TRUE(namedAtWritten);
    // Every byte was made before the disk was.
    std::size_t writing = 0;
    while (m_target.messages[writing].kind != WorkerEventKind::Writing) ++writing;
    ASSERT_GT(writing, 0u);
    EXPECT_EQ(m_target.messages[writing - 1],
              (Message{WorkerKind::Crypt, WorkerEventKind::Progress, 100}));
  }
}

// Each wipe pass says the same while it is synced; a pass whose sync fails
// never says it was written.
TEST_F(EngineTest, EachWipePassIsToldWhileItIsSynced) {
  struct Case {
    const char* name;
    bool syncFails;
    std::vector<WorkerEventKind> steps;
  };
  using K = WorkerEventKind;
  const Case cases[] = {
      {"two passes",
       false,
       {K::Pass, K::Writing, K::Written, K::Pass, K::Writing, K::Written, K::Finished}},
      {"a sync that fails", true, {K::Pass, K::Writing, K::Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("old"), RandomBytes(200000));
    std::vector<platform::Fault> faults;
    if (c.syncFails) faults.push_back({.site = FaultSite::SyncFile, .error = EIO});
    platform::ScopedFaults injected(faults);
    const std::int64_t syncsBefore = CallsMade(FaultSite::SyncFile);
    std::vector<std::int64_t> syncsAtWriting;
    m_target.messages.clear();
    m_target.onMessage = [&](const Message& message) {
      if (message.kind == WorkerEventKind::Writing)
        syncsAtWriting.push_back(CallsMade(FaultSite::SyncFile) - syncsBefore);
    };
    Wipe("old", 2);
    m_target.onMessage = nullptr;
    std::vector<WorkerEventKind> steps;
    for (const Message& message : m_target.messages)
      if (message.kind != WorkerEventKind::Progress) steps.push_back(message.kind);
    EXPECT_EQ(steps, c.steps);
    // Told before each pass's own sync: none before the first, one before the second.
    for (std::size_t pass = 0; pass < syncsAtWriting.size(); ++pass)
      EXPECT_EQ(syncsAtWriting[pass], static_cast<std::int64_t>(pass)) << "pass " << pass + 1;
    std::filesystem::remove(Path("old"));
  }
}

}  // namespace
