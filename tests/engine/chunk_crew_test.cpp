// SPDX-License-Identifier: GPL-3.0-or-later
// The two threads that carry a file's batches: whatever order the two
// finish their batches in, what is written is byte for byte what one thread
// writes — a stream in order, and after a failure exactly the batches before
// the first failed one; the failure reported is that batch's.

#include "engine/chunk_crew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBatch = 1000;

// Batches of a source in memory, transformed byte by byte, written to a
// sink in memory. Transforming yields the thread at random, so that the two
// members finish their batches in every order.
class MemoryWork : public ChunkCrew::Work {
 public:
  MemoryWork(std::vector<std::uint8_t> source, bool knownLength)
      : m_source(std::move(source)), m_knownLength(knownLength) {}

  std::set<std::uint64_t> failTransformAt, failReadAt;
  std::vector<std::uint8_t> written;
  std::vector<std::uint64_t> order;  // batches in the order they were written
  std::atomic<bool>* cancelAfterFirstWrite = nullptr;

  ChunkCrew::Failure Read(ChunkCrew::Batch& batch) override {
    if (failReadAt.count(batch.index)) return Fail(batch.index);
    const std::size_t from = std::min(m_source.size(), batch.index * kBatch);
    batch.inLength = std::min(kBatch, m_source.size() - from);
    std::copy_n(m_source.begin() + static_cast<std::ptrdiff_t>(from), batch.inLength, batch.in);
    // A stream learns it has ended by a short batch; a file knows its length.
    batch.last = m_knownLength ? from + batch.inLength == m_source.size() : batch.inLength < kBatch;
    return {};
  }

  ChunkCrew::Failure Transform(ChunkCrew::Batch& batch, std::size_t member) override {
    thread_local std::minstd_rand random(std::hash<std::thread::id>()(std::this_thread::get_id()));
    for (int i = static_cast<int>(random() % 50); i > 0; --i) std::this_thread::yield();
    {
      // Two members, when asked to meet, each wait for the other: both are
      // at work at once.
      std::unique_lock lock(m_mutex);
      members.insert(member);
      m_met.notify_all();
      if (meetBothMembers) m_met.wait(lock, [this] { return members.size() == 2; });
    }
    if (failTransformAt.count(batch.index)) return Fail(batch.index);
    for (std::size_t i = 0; i < batch.inLength; ++i)
      batch.out[i] = static_cast<std::uint8_t>(batch.in[i] ^ (batch.index * 7 + i));
    batch.outLength = batch.inLength;
    return {};
  }

  ChunkCrew::Failure Write(const ChunkCrew::Batch& batch) override {
    std::lock_guard lock(m_mutex);
    if (m_knownLength) {
      // At the batch's own place, as a file is written.
      written.resize(std::max(written.size(), batch.index * kBatch + batch.outLength));
      std::copy_n(batch.out, batch.outLength,
                  written.begin() + static_cast<std::ptrdiff_t>(batch.index * kBatch));
    } else {
      written.insert(written.end(), batch.out, batch.out + batch.outLength);
    }
    order.push_back(batch.index);
    if (cancelAfterFirstWrite) *cancelAfterFirstWrite = true;
    return {};
  }

  std::set<std::size_t> members;
  bool meetBothMembers = false;

 private:
  // The batch's index as the error's value, to tell which failure came back.
  static ChunkCrew::Failure Fail(std::uint64_t index) {
    return {std::error_code(static_cast<int>(index) + 1, std::generic_category()),
            FailureSite::ReadEncrypted};
  }

  std::vector<std::uint8_t> m_source;
  bool m_knownLength;
  std::mutex m_mutex;
  std::condition_variable m_met;
};

std::vector<std::uint8_t> Source(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 generator(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
  return bytes;
}

class ChunkCrewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(m_crew.Reserve(kBatch, kBatch)); }

  // A file (known length) has its batches counted; a stream does not.
  ChunkCrew::Failure Run(MemoryWork& work, bool twoThreads, std::size_t size, bool file) {
    bool cancelled = true;
    std::optional<std::uint64_t> batches;
    if (file) batches = std::max<std::size_t>(1, (size + kBatch - 1) / kBatch);
    const ChunkCrew::Failure failure = m_crew.Run(work, twoThreads, m_cancel, &cancelled, batches);
    EXPECT_EQ(cancelled, m_cancel.load());
    return failure;
  }

  ChunkCrew m_crew;
  std::atomic<bool> m_cancel{false};
};

TEST_F(ChunkCrewTest, TwoThreadsWriteWhatOneWrites) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, kBatch, kBatch + 1, 57 * kBatch, 57 * kBatch + 999}) {
    for (const bool knownLength : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + (knownLength ? " file" : " stream"));
      MemoryWork one(Source(size), knownLength), two(Source(size), knownLength);
      two.meetBothMembers = size > kBatch;  // two batches at least
      EXPECT_FALSE(Run(one, false, size, knownLength));
      EXPECT_EQ(one.written.size(), size);
      for (int round = 0; round < 5; ++round) {
        two.written.clear();
        two.order.clear();
        EXPECT_FALSE(Run(two, true, size, knownLength));
        EXPECT_EQ(two.written, one.written);
        std::vector<std::uint64_t> inOrder(two.order.size());
        std::iota(inOrder.begin(), inOrder.end(), 0);
        if (!knownLength) {
          EXPECT_EQ(two.order, inOrder) << "a stream is written in order";
        }
        std::sort(two.order.begin(), two.order.end());
        EXPECT_EQ(two.order, inOrder) << "every batch once";
      }
      EXPECT_EQ(one.members, std::set<std::size_t>{0});
      if (two.meetBothMembers) {
        EXPECT_EQ(two.members, (std::set<std::size_t>{0, 1}));
      }
    }
  }
}

TEST_F(ChunkCrewTest, AfterAFailureAStreamHasOnlyTheBatchesBeforeIt) {
  struct Case {
    const char* what;
    std::set<std::uint64_t> transform, read;
    std::uint64_t reported;
  };
  const std::vector<Case> cases = {
      {"the first batch", {0}, {}, 0},
      {"a middle batch", {20}, {}, 20},
      {"two neighbours", {20, 21}, {}, 20},
      {"a later one that may fail first", {21, 40}, {}, 21},
      {"a read", {}, {13}, 13},
      {"a read after a transform", {12}, {13}, 12},
      {"the last batch", {57}, {}, 57},
  };
  const auto source = Source(57 * kBatch + 500);
  for (const Case& c : cases) {
    for (const bool twoThreads : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (twoThreads ? ", two threads" : ", one thread"));
      MemoryWork work(source, false);
      work.failTransformAt = c.transform;
      work.failReadAt = c.read;
      const ChunkCrew::Failure failure = Run(work, twoThreads, source.size(), false);
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure.code.value(), static_cast<int>(c.reported) + 1);
      std::vector<std::uint64_t> before(c.reported);
      std::iota(before.begin(), before.end(), 0);
      EXPECT_EQ(work.order, before);
      EXPECT_EQ(work.written.size(), c.reported * kBatch);
    }
  }
}

// A file's failure is the earliest failed batch's too, whatever order the
// threads came to them in.
TEST_F(ChunkCrewTest, AFileReportsItsEarliestFailure) {
  const auto source = Source(57 * kBatch + 500);
  for (const std::set<std::uint64_t>& failing :
       {std::set<std::uint64_t>{0}, {20, 21}, {21, 40}, {57}}) {
    for (const bool twoThreads : {false, true}) {
      SCOPED_TRACE(::testing::PrintToString(failing) + (twoThreads ? ", two threads" : ""));
      MemoryWork work(source, true);
      work.failTransformAt = failing;
      const ChunkCrew::Failure failure = Run(work, twoThreads, source.size(), true);
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure.code.value(), static_cast<int>(*failing.begin()) + 1);
      for (const std::uint64_t index : work.order) EXPECT_FALSE(failing.count(index));
    }
  }
}

TEST_F(ChunkCrewTest, ACancelStopsBothThreads) {
  MemoryWork work(Source(200 * kBatch), true);
  work.cancelAfterFirstWrite = &m_cancel;
  Run(work, true, 200 * kBatch, true);
  EXPECT_TRUE(m_cancel);
  EXPECT_LT(work.order.size(), 200u);
}

}  // namespace
