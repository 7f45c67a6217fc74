// SPDX-License-Identifier: GPL-3.0-or-later
// Format 2 in memory: a table of tampered files (every header field, each
// chunk and tag, truncation at and around every chunk boundary, chunks
// dropped, swapped or repeated, the last flag moved, hostile costs), the
// rules of the sealed record and the layout, and the key ring that makes one
// Argon2id serve a whole operation.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "lwx2_test_support.h"
#include "platform/error.h"

namespace {

using namespace lwx2_test;

const std::error_code kRefused = platform::StatusError(platform::kStatusKdfCostRefused);
const std::error_code kUnknown = platform::StatusError(platform::kStatusUnknownFormat);

constexpr std::size_t kChunk = lwx2::kChunkSize;
constexpr std::size_t kSealed = lwx2::kSealedChunkSize;

// A file of three full chunks and one of 1000 bytes.
class TamperTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kPlainSize = 3 * kChunk + 1000;

  void SetUp() override {
    m_header.cost = kSmallCost;
    m_header.salt.fill(0x5A);
    m_header.fileNonce.fill(0xA5);
    m_metadata = {"report.pdf", 1700000000123456789, 0644};
    m_plain = PlainText("tamper", kPlainSize);
    m_ikm = Ikm("pw", m_header.salt, m_header.cost);
    ASSERT_FALSE(lwx2::SealBuffer(m_ikm, m_header, m_metadata, m_plain, &m_file));
    m_start = lwx2::kHeaderLength + lwx2::EncodeRecord(m_metadata).size() + lwx2::kRecordTagLength;
    ASSERT_EQ(m_file.size(), m_start + kPlainSize + 4 * lwx2::kChunkTagLength);
  }

  // Opens with the password, deriving from whatever cost the header names.
  std::error_code Open(const Bytes& file, const std::string& password = "pw") {
    lwx2::Header header;
    if (const auto status = lwx2::ReadBufferHeader(file, &header)) return status;
    const Bytes ikm =
        header.salt == m_header.salt && header.cost == m_header.cost && password == "pw"
            ? m_ikm
            : Ikm(password, header.salt, header.cost);
    lwx2::Metadata metadata;
    Bytes plain;
    const std::error_code status = lwx2::OpenBuffer(ikm, file, &metadata, &plain);
    EXPECT_TRUE(status ? plain.empty() : plain == m_plain);
    return status;
  }

  std::size_t ChunkAt(std::size_t index) const { return m_start + index * kSealed; }
  Bytes Chunk(std::size_t index) const {
    const auto from = m_file.begin() + static_cast<std::ptrdiff_t>(ChunkAt(index));
    return Bytes(from, from + static_cast<std::ptrdiff_t>(
                                  std::min(kSealed, m_file.size() - ChunkAt(index))));
  }

  lwx2::Header m_header;
  lwx2::Metadata m_metadata;
  Bytes m_plain, m_ikm, m_file;
  std::size_t m_start = 0;
};

Bytes Flipped(Bytes file, std::size_t at) {
  file.at(at) ^= 0x01;
  return file;
}

Bytes WithLittle(Bytes file, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) file.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
  return file;
}

Bytes Cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

TEST_F(TamperTest, TheUntouchedFileOpens) { EXPECT_FALSE(Open(m_file)); }

TEST_F(TamperTest, EveryHeaderFieldIsCovered) {
  struct Case {
    const char* what;
    Bytes file;
    std::error_code expected;
  };
  std::vector<Case> cases;
  for (std::size_t i = 0; i < 8; ++i) cases.push_back({"magic", Flipped(m_file, i), kUnknown});
  for (const std::uint8_t version : {0, 1, 3, 255}) {
    Bytes file = m_file;
    file[8] = version;
    cases.push_back({"version", file, kUnknown});
  }
  for (const std::uint8_t kdf : {0, 2, 255}) {
    Bytes file = m_file;
    file[9] = kdf;
    cases.push_back({"KDF id", file, kUnknown});
  }
  cases.insert(
      cases.end(),
      {
          {"memory, one KiB more", WithLittle(m_file, 10, 257), kHeaderFails},
          {"memory, 4 GiB and 1 KiB", WithLittle(m_file, 10, (4u << 20) + 1), kRefused},
          {"memory, the most", WithLittle(WithLittle(m_file, 10, 4u << 20), 14, 65), kRefused},
          {"memory, 1 TiB and more", WithLittle(m_file, 10, 0xFFFFFFFF), kRefused},
          {"memory below eight blocks a lane", WithLittle(m_file, 10, 7), kDamaged},
          {"passes, one more", WithLittle(m_file, 14, 3), kHeaderFails},
          {"passes, 65", WithLittle(m_file, 14, 65), kRefused},
          {"passes, none", WithLittle(m_file, 14, 0), kDamaged},
          {"lanes, two", WithLittle(m_file, 18, 2), kHeaderFails},
          {"lanes, 17", WithLittle(m_file, 18, 17), kRefused},
          {"lanes, none", WithLittle(m_file, 18, 0), kDamaged},
          {"salt, first byte", Flipped(m_file, 22), kHeaderFails},
          {"salt, last byte", Flipped(m_file, 37), kHeaderFails},
          {"file nonce, first byte", Flipped(m_file, 38), kHeaderFails},
          {"file nonce, last byte", Flipped(m_file, 53), kHeaderFails},
          {"record length, one more", WithLittle(m_file, 54, 29), kHeaderFails},
          {"record length, too short for a record", WithLittle(m_file, 54, 17), kDamaged},
          {"record length, longer than a name allows", WithLittle(m_file, 54, 274), kDamaged},
          {"record length, 4 GiB", WithLittle(m_file, 54, 0xFFFFFFFF), kDamaged},
          {"MAC, first byte", Flipped(m_file, 58), kHeaderFails},
          {"MAC, last byte", Flipped(m_file, 89), kHeaderFails},
          {"cut inside the header", Cut(m_file, 89), kDamaged},
          {"only the magic", Cut(m_file, 8), kDamaged},
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Open(c.file), c.expected);
  }
}

TEST_F(TamperTest, AWrongPasswordFailsAtTheHeader) {
  EXPECT_EQ(Open(m_file, "pW"), kHeaderFails);
  EXPECT_EQ(Open(m_file, ""), kHeaderFails);
}

TEST_F(TamperTest, EveryChunkTagAndTheRecordAreCovered) {
  std::vector<std::pair<std::string, std::size_t>> places = {
      {"record, first byte", lwx2::kHeaderLength},
      {"record, tag", m_start - 1},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t length = Chunk(i).size() - lwx2::kChunkTagLength;
    const std::string chunk = "chunk " + std::to_string(i);
    places.push_back({chunk + ", first byte", ChunkAt(i)});
    places.push_back({chunk + ", last byte", ChunkAt(i) + length - 1});
    places.push_back({chunk + ", first tag byte", ChunkAt(i) + length});
    places.push_back({chunk + ", last tag byte", ChunkAt(i) + length + 15});
  }
  for (const auto& [what, at] : places) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Open(Flipped(m_file, at)), kDamaged);
  }
}

TEST_F(TamperTest, TruncationAtAndAroundEveryChunkBoundary) {
  for (std::size_t boundary = 0; boundary <= 4; ++boundary) {
    const std::size_t at = std::min(ChunkAt(boundary), m_file.size());
    for (const long delta : {-17L, -16L, -1L, 0L, 1L, 15L, 16L, 17L}) {
      const long size = static_cast<long>(at) + delta;
      if (size < 0 || static_cast<std::size_t>(size) >= m_file.size()) continue;
      SCOPED_TRACE(std::to_string(boundary) + " " + std::to_string(delta));
      EXPECT_EQ(Open(Cut(m_file, static_cast<std::size_t>(size))), kDamaged);
    }
  }
}

TEST_F(TamperTest, ChunksDroppedSwappedRepeatedOrAppended) {
  const auto Rebuilt = [&](const std::vector<std::size_t>& order, const Bytes& extra = {}) {
    Bytes file(m_file.begin(), m_file.begin() + static_cast<std::ptrdiff_t>(m_start));
    for (const std::size_t i : order) {
      const Bytes chunk = Chunk(i);
      file.insert(file.end(), chunk.begin(), chunk.end());
    }
    file.insert(file.end(), extra.begin(), extra.end());
    return file;
  };
  ASSERT_EQ(Rebuilt({0, 1, 2, 3}), m_file);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"chunk 0 dropped", Rebuilt({1, 2, 3})},
      {"chunk 1 dropped", Rebuilt({0, 2, 3})},
      {"the last chunk dropped", Rebuilt({0, 1, 2})},
      {"chunks 0 and 1 swapped", Rebuilt({1, 0, 2, 3})},
      {"chunks 2 and 3 swapped", Rebuilt({0, 1, 3, 2})},
      {"chunk 0 repeated", Rebuilt({0, 0, 1, 2, 3})},
      {"chunk 1 repeated", Rebuilt({0, 1, 1, 2, 3})},
      {"the last chunk repeated", Rebuilt({0, 1, 2, 3, 3})},
      {"one byte appended", Rebuilt({0, 1, 2, 3}, {0})},
      {"an empty chunk's length appended", Rebuilt({0, 1, 2, 3}, Bytes(16))},
  };
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Open(file), kDamaged);
  }
}

TEST_F(TamperTest, TheLastFlagMovedFails) {
  const Bytes record = lwx2::EncodeRecord(m_metadata);
  ASSERT_EQ(SealForged(m_ikm, m_header, record, m_plain, {false, false, false, true}), m_file);
  const std::vector<std::vector<bool>> flags = {
      {false, false, false, false},  // a stream that was cut: no chunk is the last
      {false, false, true, false},   // the flag one chunk early
      {true, false, false, true},    // on the first chunk too
      {true, true, true, true},
  };
  for (const auto& last : flags) {
    SCOPED_TRACE(::testing::PrintToString(last));
    EXPECT_EQ(Open(SealForged(m_ikm, m_header, record, m_plain, last)), kDamaged);
  }
}

TEST(Format2RecordTest, StoredNamesAreSingleFileNames) {
  const std::vector<std::pair<std::string, bool>> names = {
      {"", true},
      {"report.pdf", true},
      {"id_ed25519", true},
      {".profile", true},
      {"...", true},
      {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/etc", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, storable] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lwx2::IsStorableName(name), storable);
  }
}

TEST(Format2RecordTest, TimesAndModesComeBackAsTheyWent) {
  for (const std::int64_t ns : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1},
                                std::int64_t{1700000000123456789}, std::int64_t{-86400000000001}}) {
    SCOPED_TRACE(ns);
    const Bytes record = lwx2::EncodeRecord({"name", ns, 0755});
    lwx2::Metadata back;
    ASSERT_FALSE(lwx2::DecodeRecord(record, &back));
    EXPECT_EQ(back.modifiedNs, ns);
    EXPECT_EQ(back.mode, 0755u);
    EXPECT_EQ(back.name, "name");
  }
  // Nanoseconds of a second or more, and lengths that disagree, are no writer's.
  Bytes record = lwx2::EncodeRecord({"name", 0, 0644});
  Bytes badNanoseconds = record;
  badNanoseconds[8] = 0x00, badNanoseconds[9] = 0xCA, badNanoseconds[10] = 0x9A,
  badNanoseconds[11] = 0x3B;  // 1e9
  lwx2::Metadata back;
  EXPECT_EQ(lwx2::DecodeRecord(badNanoseconds, &back), kDamaged);
  Bytes longer = record;
  longer.push_back('x');
  EXPECT_EQ(lwx2::DecodeRecord(longer, &back), kDamaged);
  Bytes shorter = record;
  shorter.pop_back();
  EXPECT_EQ(lwx2::DecodeRecord(shorter, &back), kDamaged);
  EXPECT_EQ(lwx2::DecodeRecord(lwx2::EncodeRecord({"..", 0, 0}), &back), kDamaged);
}

TEST(Format2LayoutTest, ChunksOfEverySize) {
  struct Case {
    std::uint64_t plain, chunks, last;
  };
  for (const Case c :
       {Case{0, 1, 0}, Case{1, 1, 1}, Case{kChunk - 1, 1, kChunk - 1}, Case{kChunk, 1, kChunk},
        Case{kChunk + 1, 2, 1}, Case{3 * kChunk, 3, kChunk}, Case{3 * kChunk + 5, 4, 5}}) {
    SCOPED_TRACE(c.plain);
    const lwx2::PayloadLayout layout = lwx2::PayloadLayout::ForPlain(c.plain);
    EXPECT_EQ(layout.chunks, c.chunks);
    EXPECT_EQ(layout.ChunkLength(c.chunks - 1), c.last);
    EXPECT_EQ(layout.SealedSize(), c.plain + 16 * c.chunks);
    const auto back = lwx2::PayloadLayout::ForSealed(layout.SealedSize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->plainSize, c.plain);
    EXPECT_EQ(back->chunks, c.chunks);
  }
  for (const std::uint64_t sealed :
       {std::uint64_t{0}, std::uint64_t{15}, kSealed + 16, kSealed + 15, 2 * kSealed + 1}) {
    SCOPED_TRACE(sealed);
    EXPECT_FALSE(lwx2::PayloadLayout::ForSealed(sealed).has_value());
  }
}

TEST(Format2LayoutTest, NoncesAreTheBigEndianIndexAndTheLastFlag) {
  EXPECT_EQ(Hex(lwx2::NonceOfChunk(0, false).data(), 12), "000000000000000000000000");
  EXPECT_EQ(Hex(lwx2::NonceOfChunk(1, true).data(), 12), "000000000000000000000101");
  EXPECT_EQ(Hex(lwx2::NonceOfChunk(0x0102030405060708, false).data(), 12),
            "000000010203040506070800");
}

TEST(Format2KeysTest, PasswordsBecomeUtf8) {
  EXPECT_EQ(Hex(lwx2::Utf8Password(u"a\u00e4\u20ac\U0001F600").data(), 10), "61c3a4e282acf09f9880");
  // A lone surrogate has one encoding of its own, never a replacement that
  // another password shares.
  const platform::SecretBuffer lone = lwx2::Utf8Password(std::u16string(1, u'\xD800'));
  EXPECT_EQ(Hex(lone.data(), lone.size()), "eda080");
  EXPECT_TRUE(lwx2::Utf8Password(u"").empty());
}

lwx2::Header HeaderWithSalt(std::uint8_t salt) {
  lwx2::Header header;
  header.cost = kSmallCost;
  header.salt.fill(salt);
  header.fileNonce.fill(salt);
  return header;
}

TEST(Format2KeysTest, EncryptingDerivesOnceAndEachFileGetsKeysOfItsOwn) {
  lwx2::KeyRing ring(u"pw");
  lwx2::Salt first{}, second{};
  lwx2::FileKeys a, b;
  lwx2::FileNonce nonceA{}, nonceB{};
  nonceB[0] = 1;
  FailureSite function{};
  ASSERT_FALSE(ring.KeysForWriting(kSmallCost, nonceA, &first, &a, &function));
  ASSERT_FALSE(ring.KeysForWriting(kSmallCost, nonceB, &second, &b, &function));
  EXPECT_EQ(ring.Derivations(), 1);
  EXPECT_EQ(first, second) << "one salt for the operation";
  EXPECT_NE(a.payload, b.payload);
  EXPECT_NE(a.payload, a.header);
  EXPECT_NE(a.header, a.metadata);
  // The keys are what a reader with the password derives.
  lwx2::Header header;
  header.cost = kSmallCost;
  header.salt = first;
  header.fileNonce = nonceB;
  lwx2::KeyRing reader(u"pw");
  lwx2::FileKeys read;
  ASSERT_FALSE(reader.KeysForReading(header, &read, &function));
  EXPECT_EQ(read.payload, b.payload);
  // The password went once the key material was there: another cost cannot be had.
  EXPECT_EQ(ring.KeysForWriting({512, 2, 1}, nonceA, &first, &a, &function),
            platform::StatusError(platform::kStatusInvalidParameter));
}

TEST(Format2KeysTest, ReadingDerivesOncePerSaltAndCostAndKeepsAFew) {
  lwx2::KeyRing ring(u"pw");
  lwx2::FileKeys keys;
  FailureSite function{};
  for (int round = 0; round < 3; ++round)
    for (std::uint8_t salt = 0; salt < 3; ++salt)
      ASSERT_FALSE(ring.KeysForReading(HeaderWithSalt(salt), &keys, &function));
  EXPECT_EQ(ring.Derivations(), 3);
  lwx2::Header otherCost = HeaderWithSalt(0);
  otherCost.cost.passes = 3;
  ASSERT_FALSE(ring.KeysForReading(otherCost, &keys, &function));
  EXPECT_EQ(ring.Derivations(), 4);
  // Room for eight: the ninth pushes out the one unused the longest.
  for (std::uint8_t salt = 10; salt < 15; ++salt)
    ASSERT_FALSE(ring.KeysForReading(HeaderWithSalt(salt), &keys, &function));
  EXPECT_EQ(ring.Derivations(), 9);
  ASSERT_FALSE(ring.KeysForReading(HeaderWithSalt(1), &keys, &function));
  EXPECT_EQ(ring.Derivations(), 9) << "salt 1 was still kept";
  ASSERT_FALSE(ring.KeysForReading(HeaderWithSalt(0), &keys, &function));
  EXPECT_EQ(ring.Derivations(), 10) << "salt 0 with two passes had been pushed out";
  // Without the password only what is kept can be had.
  ring.ForgetPassword();
  EXPECT_FALSE(ring.KeysForReading(HeaderWithSalt(1), &keys, &function));
  EXPECT_EQ(ring.KeysForReading(HeaderWithSalt(99), &keys, &function),
            platform::StatusError(platform::kStatusInvalidParameter));
}

TEST(Format2KeysTest, TwoThreadsAskingAtOnceShareOneDerivation) {
  lwx2::KeyRing ring(u"pw");
  std::array<lwx2::FileKeys, 2> keys;
  std::array<std::error_code, 2> results;
  std::thread other([&] {
    FailureSite function{};
    results[1] = ring.KeysForReading(HeaderWithSalt(7), &keys[1], &function);
  });
  FailureSite function{};
  results[0] = ring.KeysForReading(HeaderWithSalt(7), &keys[0], &function);
  other.join();
  EXPECT_FALSE(results[0]);
  EXPECT_FALSE(results[1]);
  EXPECT_EQ(keys[0].payload, keys[1].payload);
  EXPECT_EQ(ring.Derivations(), 1);
}

}  // namespace
