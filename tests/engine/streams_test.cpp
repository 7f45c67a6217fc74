// SPDX-License-Identifier: GPL-3.0-or-later
// The stream on its own: every byte of the range comes to the consumer once
// and in order, changed bytes reach the target at their offsets (with what
// is appended after them), one stream serves file after file, a failing
// read or write is reported on its side, and the ring is wiped when a file
// ends.

#include "platform/streams.h"

#include <fcntl.h>

#include <algorithm>
#include <mutex>

#include "engine_test_support.h"
#include "platform/fault_injection.h"
#include "platform/secret.h"

using namespace testing_support;
using platform::FileStream;
using platform::StreamSide;

namespace {

constexpr std::size_t kWriteLength = 64 << 10;
constexpr std::size_t kChunk = platform::kStreamChunk;

// Everything Cleanse overwrote while a test watched, and whether each
// region was all zeros right after.
struct CleanseLog {
  std::mutex mutex;
  std::size_t bytes = 0;
  bool allZero = true;
  static CleanseLog& Get() {
    static CleanseLog log;
    return log;
  }
  static void Observe(const void* buffer, std::size_t size) {
    CleanseLog& log = Get();
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::lock_guard lock(log.mutex);
    log.bytes += size;
    log.allZero = log.allZero && std::all_of(bytes, bytes + size, [](auto b) { return b == 0; });
  }
};

class StreamTest : public EngineTest {
 protected:
  platform::FileDescriptor OpenSource(const std::vector<std::uint8_t>& bytes) {
    WriteBytes(Path("source"), bytes);
    platform::FileDescriptor file;
    EXPECT_FALSE(platform::OpenForReading(Path("source"), &file));
    return file;
  }
  platform::FileDescriptor OpenTarget() {
    return platform::FileDescriptor(
        ::open(Path("target").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  }

  // Consumes [0, size) block by block, turning each byte into its
  // complement; returns what the consumer saw, or the first failure.
  std::error_code Consume(FileStream& stream, std::size_t size, std::vector<std::uint8_t>* seen,
                          StreamSide* failedSide) {
    for (std::size_t done = 0; done < size;) {
      const std::size_t length = std::min(kWriteLength, size - done);
      std::uint8_t* data = nullptr;
      if (const auto error = stream.Next(length, &data, failedSide)) return error;
      seen->insert(seen->end(), data, data + length);
      for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(~data[i]);
      done += length;
    }
    return {};
  }
};

TEST_F(StreamTest, EveryByteComesOnceInOrderAndReachesTheTargetChanged) {
  struct Case {
    const char* name;
    std::size_t size;
    bool withTarget;
    std::size_t append;
  };
  const Case cases[] = {
      {"one short chunk, read only", 1000, false, 0},
      {"one short chunk, written with a trailer", 1000, true, 20},
      {"exactly one chunk", kChunk, true, 0},
      {"one byte over a chunk", kChunk + 1, true, 36},
      {"more than the whole ring", kChunk * platform::kStreamSlots * 2 + 12345, true, 36},
      {"more than the whole ring, read only", kChunk * platform::kStreamSlots + 7, false, 0},
  };
  // One stream for every file, as an operation keeps it.
  FileStream stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = RandomBytes(c.size, static_cast<unsigned>(c.size));
    const platform::FileDescriptor source = OpenSource(bytes);
    const platform::FileDescriptor target = OpenTarget();
    ASSERT_TRUE(target.IsOpen());
    ASSERT_FALSE(stream.Start(source, static_cast<std::int64_t>(c.size),
                              c.withTarget ? &target : nullptr, c.append));
    std::vector<std::uint8_t> seen;
    StreamSide side{};
    ASSERT_FALSE(Consume(stream, c.size, &seen, &side));
    EXPECT_TRUE(seen == bytes) << "the consumer sees the source, in order";
    const std::vector<std::uint8_t> trailer(c.append, 0x7E);
    if (c.append > 0) {
      ASSERT_FALSE(stream.Append(trailer.data(), trailer.size()));
    }
    ASSERT_FALSE(stream.Finish());
    stream.Stop();
    std::vector<std::uint8_t> expected;
    if (c.withTarget) {
      for (const std::uint8_t byte : bytes) expected.push_back(static_cast<std::uint8_t>(~byte));
      expected.insert(expected.end(), trailer.begin(), trailer.end());
    }
    EXPECT_TRUE(ReadBytes(Path("target")) == expected) << "changed bytes at their offsets";
  }
}

TEST_F(StreamTest, AFailingReadOrWriteIsReportedOnItsSide) {
  struct Case {
    const char* name;
    platform::FaultSite site;
    std::size_t size;
    StreamSide side;
  };
  const Case cases[] = {
      {"a read inside one chunk", platform::FaultSite::Read, 1000, StreamSide::Read},
      {"a read ahead on the I/O thread", platform::FaultSite::Read, kChunk * 3, StreamSide::Read},
      {"a write behind on the I/O thread", platform::FaultSite::Write, kChunk * 6,
       StreamSide::Write},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileStream stream;
    const platform::FileDescriptor source = OpenSource(RandomBytes(c.size));
    const platform::FileDescriptor target = OpenTarget();
    platform::ScopedFaults faults(
        {platform::Fault{.site = c.site, .error = EIO, .afterBytes = 100}});
    ASSERT_FALSE(stream.Start(source, static_cast<std::int64_t>(c.size), &target));
    std::vector<std::uint8_t> seen;
    StreamSide side = c.side == StreamSide::Read ? StreamSide::Write : StreamSide::Read;
    std::error_code error = Consume(stream, c.size, &seen, &side);
    if (!error) {
      // A write that fails after the last chunk was handed over shows at the end.
      error = stream.Finish();
      side = StreamSide::Write;
    }
    EXPECT_EQ(error, Errno(EIO));
    EXPECT_EQ(side, c.side);
    stream.Stop();
  }
}

TEST_F(StreamTest, TheRingIsWipedWhenAFileEnds) {
  const std::size_t size = kChunk * 3 + 99;
  const std::vector<std::uint8_t> bytes = RandomBytes(size);
  FileStream stream;
  const platform::FileDescriptor source = OpenSource(bytes);
  ASSERT_FALSE(stream.Start(source, static_cast<std::int64_t>(size)));
  std::vector<std::uint8_t> seen;
  StreamSide side{};
  ASSERT_FALSE(Consume(stream, size, &seen, &side));
  {
    CleanseLog& log = CleanseLog::Get();
    log.bytes = 0;
    log.allZero = true;
    platform::SetCleanseObserver(&CleanseLog::Observe);
    stream.Stop();
    platform::SetCleanseObserver(nullptr);
    // Every chunk of the file passed through a buffer; all of them held it.
    EXPECT_GE(log.bytes, std::min(size, kChunk * platform::kStreamSlots));
    EXPECT_TRUE(log.allZero);
  }
}

}  // namespace
