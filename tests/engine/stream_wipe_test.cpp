// SPDX-License-Identifier: GPL-3.0-or-later
// What a file leaves in the stream's buffers when it ends: no plain text,
// whether it finished or stopped half-way, and no more wiping than the
// bytes that held plain text.

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine_test_support.h"
#include "platform/streams.h"

namespace {

using platform::PlainText;
using testing_support::EngineTest;
using testing_support::RandomBytes;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr std::size_t kBlock = 65536;
constexpr std::size_t kProbe = 32;

// How many probes of plain taken every 4 KiB are still somewhere in memory.
int PlainTextLeft(std::span<const std::uint8_t> memory, const std::vector<std::uint8_t>& plain) {
  int found = 0;
  for (std::size_t at = 0; at + kProbe <= plain.size(); at += 4096)
    if (memmem(memory.data(), memory.size(), plain.data() + at, kProbe)) ++found;
  return found;
}

void Flip(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] ^= 0xA5;
}

class StreamWipeTest : public EngineTest {};

TEST_F(StreamWipeTest, NoPlainTextStaysInTheBuffersAndOnlyItIsWiped) {
  struct Case {
    const char* name;
    PlainText plain;
    bool writes;
    std::size_t size;
    std::size_t stopAfter;  // blocks consumed before the file stops; 0: to the end
  };
  const Case cases[] = {
      {"sealing, one chunk", PlainText::Read, true, 4096, 0},
      {"sealing, several chunks", PlainText::Read, true, 700 * 1024, 0},
      {"sealing, stopped in the second chunk", PlainText::Read, true, 1100 * 1024, 5},
      {"opening, one chunk", PlainText::Consumed, true, 4096, 0},
      {"opening, several chunks", PlainText::Consumed, true, 700 * 1024, 0},
      {"opening, stopped in the second chunk", PlainText::Consumed, true, 1100 * 1024, 5},
      {"looking, several chunks", PlainText::Both, false, 700 * 1024, 0},
      {"looking, stopped", PlainText::Both, false, 1100 * 1024, 2},
  };
  platform::FileStream stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sealing reads plain text and leaves something else; opening the
    // other way round. Flipping the bits stands in for the cipher.
    const std::vector<std::uint8_t> plain = RandomBytes(c.size, static_cast<unsigned>(c.size));
    std::vector<std::uint8_t> stored = plain;
    if (c.plain == PlainText::Consumed) Flip(stored.data(), stored.size());
    WriteBytes(Path("source"), stored);
    platform::FileDescriptor source(open(Path("source").c_str(), O_RDONLY | O_CLOEXEC));
    platform::FileDescriptor target(
        open(Path("target").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(source.IsOpen() && target.IsOpen());

    // A large file first, so that every slot of the ring has held something.
    ASSERT_FALSE(stream.Start(source, static_cast<std::int64_t>(c.size),
                              c.writes ? &target : nullptr, 0, c.plain));
    std::size_t consumed = 0;
    for (std::size_t block = 0; consumed < c.size; ++block) {
      if (c.stopAfter && block == c.stopAfter) break;
      const std::size_t length = std::min(kBlock, c.size - consumed);
      std::uint8_t* data = nullptr;
      platform::StreamSide side{};
      ASSERT_FALSE(stream.Next(length, &data, &side));
      if (c.plain != PlainText::Both) Flip(data, length);
      consumed += length;
    }
    if (!c.stopAfter && c.writes) {
      ASSERT_FALSE(stream.Finish());
    }
    stream.Stop();

    EXPECT_EQ(PlainTextLeft(stream.RingForTests(), plain), 0);
    if (!c.stopAfter && c.writes) {
      std::vector<std::uint8_t> written = ReadBytes(Path("target"));
      EXPECT_EQ(written.size(), c.size);
      // What was written is what the consumer left, nothing else.
      if (c.plain == PlainText::Consumed)
        EXPECT_TRUE(written == plain);
      else
        EXPECT_EQ(PlainTextLeft(written, plain), 0);
    }
    const std::size_t wiped = stream.LastWipeForTests();
    if (c.plain == PlainText::Read && !c.stopAfter)
      EXPECT_EQ(wiped, 0u) << "sealed chunks hold what the disk gets";
    else
      EXPECT_GE(wiped, std::min(c.size, std::size_t{4096}));
    // Never more than the ring holds, nor the whole ring for a small file.
    EXPECT_LE(wiped,
              std::min<std::size_t>(c.size, platform::kLargeStreamChunk * platform::kStreamSlots));
    std::filesystem::remove(Path("target"));
  }
}

TEST_F(StreamWipeTest, ASmallFileAfterALargeOneWipesOnlyItsOwnBytes) {
  platform::FileStream stream;
  const std::vector<std::uint8_t> large = RandomBytes(8 << 20, 7);
  const std::vector<std::uint8_t> small = RandomBytes(5000, 8);
  WriteBytes(Path("large"), large);
  WriteBytes(Path("small"), small);
  for (const auto& [name, size] : {std::pair{"large", large.size()}, {"small", small.size()}}) {
    SCOPED_TRACE(name);
    platform::FileDescriptor source(open(Path(name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_FALSE(stream.Start(source, static_cast<std::int64_t>(size)));
    for (std::size_t done = 0; done < size;) {
      const std::size_t length = std::min(kBlock, size - done);
      std::uint8_t* data = nullptr;
      platform::StreamSide side{};
      ASSERT_FALSE(stream.Next(length, &data, &side));
      done += length;
    }
    stream.Stop();
    const bool isLarge = name == std::string("large");
    EXPECT_EQ(PlainTextLeft(stream.RingForTests(), isLarge ? large : small), 0);
    // The small file's own bytes, not the ring the large one filled.
    if (!isLarge) {
      EXPECT_EQ(stream.LastWipeForTests(), small.size());
    }
  }
}

TEST_F(StreamWipeTest, EncryptingAndDecryptingLeaveNoPlainTextInTheBuffers) {
  ASSERT_TRUE(OpenWithPassword(u"buffers"));
  for (const std::size_t size : {std::size_t{3000}, std::size_t{900 * 1024}}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> plain = RandomBytes(size, 11);
    WriteBytes(Path("plain"), plain);
    Encrypt(Path("plain").string(), Path("plain.lwx").string());
    ASSERT_TRUE(std::filesystem::exists(Path("plain.lwx")));
    EXPECT_EQ(PlainTextLeft(m_operation.Files().stream.RingForTests(), plain), 0);
    Decrypt(Path("plain.lwx").string(), Path("back").string());
    ASSERT_TRUE(ReadBytes(Path("back")) == plain);
    EXPECT_EQ(PlainTextLeft(m_operation.Files().stream.RingForTests(), plain), 0);
    for (const char* name : {"plain", "plain.lwx", "back"}) std::filesystem::remove(Path(name));
  }
}

}  // namespace
