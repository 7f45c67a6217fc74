// SPDX-License-Identifier: GPL-3.0-or-later
// A file started ahead of its turn is tried again in its turn only when it
// failed before its worker passed the commit gate: a failure after the gate
// (the name taken meanwhile) is the file's own and is reported as it is.

#include "cli/file_lane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

class FileLaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("lockwren-lane-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_lane.GetOperation().SetWorkerPause(0);
    ASSERT_TRUE(m_lane.GetOperation().OpenCipherContext(u"lane password"));
  }
  void TearDown() override {
    m_lane.Abandon();
    fs::remove_all(m_dir);
  }

  std::string Write(const std::string& name, const std::string& content) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  FileLane::Job EncryptJob(const std::string& source) {
    FileLane::Job job;
    job.kind = WorkerKind::Crypt;
    job.operation = OPERATION_ENCRYPT;
    job.path = source;
    job.target = source + ".lwx";
    job.index = 2;
    return job;
  }
  // True once the file's last block has been written (or the time ran out).
  bool AwaitAllBlocks() {
    for (int i = 0; i < 5000 && m_lastPercent < 100; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_lastPercent == 100;
  }

  fs::path m_dir;
  std::atomic<bool> m_cancel{false};
  std::atomic<int> m_lastPercent{0};
  FileLane m_lane{&m_cancel,
                  [this](const FileLane& lane, bool) { m_lastPercent = lane.Percent(); }};
};

TEST_F(FileLaneTest, AFailureBeforeTheGateIsTriedAgainOnlyWhenTheFileRanAhead) {
  struct Case {
    const char* what;
    bool itsTurn;
    bool retried;
  };
  for (const Case& c : {Case{"ahead of its turn", false, true}, Case{"in its turn", true, false}}) {
    SCOPED_TRACE(c.what);
    // The source does not exist yet: an earlier file of the run may be
    // about to make it.
    m_lane.Start(EncryptJob((m_dir / "made-by-an-earlier-file").string()), c.itsTurn, false);
    m_lane.Wait();
    EXPECT_EQ(m_lane.GetOutcome(), FileLane::Outcome::Failed);
    EXPECT_EQ(m_lane.FailedBeforeItsTurn(), c.retried);
    m_lane.TakeLines();
  }
}

TEST_F(FileLaneTest, AFailureAfterTheGateIsTheFilesOwn) {
  const std::string source = Write("notes.txt", "some notes");
  FileLane::Job job = EncryptJob(source);
  m_lane.Start(job, false, false);
  ASSERT_TRUE(AwaitAllBlocks());
  // The name is taken after every check before the gate has passed.
  Write("notes.txt.lwx", "someone else's");
  m_lane.Allow(true);
  m_lane.Wait();
  EXPECT_EQ(m_lane.GetOutcome(), FileLane::Outcome::Failed);
  EXPECT_FALSE(m_lane.FailedBeforeItsTurn());
  std::ifstream taken(job.target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "someone else's");
  m_lane.TakeLines();
}

TEST_F(FileLaneTest, AFileToldToStopAtTheGateLeavesNothing) {
  const std::string source = Write("notes.txt", "some notes");
  m_lane.Start(EncryptJob(source), false, false);
  ASSERT_TRUE(AwaitAllBlocks());
  m_lane.Allow(false);
  m_lane.Wait();
  EXPECT_EQ(m_lane.GetOutcome(), FileLane::Outcome::Cancelled);
  EXPECT_FALSE(m_lane.FailedBeforeItsTurn());
  EXPECT_FALSE(fs::exists(source + ".lwx"));
  EXPECT_TRUE(fs::exists(source));
  m_lane.TakeLines();
}

TEST_F(FileLaneTest, HashingAheadIsNeverTriedAgain) {
  FileLane::Job job = EncryptJob((m_dir / "missing").string());
  job.kind = WorkerKind::Hash;
  job.operation = OPERATION_HASH;
  job.target.clear();
  m_lane.Start(job, false, false);
  m_lane.Wait();
  EXPECT_EQ(m_lane.GetOutcome(), FileLane::Outcome::Failed);
  EXPECT_FALSE(m_lane.FailedBeforeItsTurn());
  m_lane.TakeLines();
}

}  // namespace
