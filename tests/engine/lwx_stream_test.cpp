// SPDX-License-Identifier: GPL-3.0-or-later
// The format module against known-answer vectors made by an independent
// implementation (tests/vectors/make_vectors.py), in both directions, and
// its rules for sizes and misuse.

#include "engine/lwx_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vector_files.h"

namespace {

using namespace vector_files;

class KeyedTest : public ::testing::Test {
 protected:
  platform::AesGcmKey& Key(const std::string& password) {
    platform::SecretBuffer bytes;
    FailureSite function{};
    EXPECT_FALSE(lwx::KeyFromPassword(Utf16(password), &bytes, &function));
    EXPECT_FALSE(m_key.Generate(bytes.bytes()));
    return m_key;
  }
  platform::AesGcmKey m_key;
};

Bytes Seal(platform::AesGcmKey& key, const Vector& vector) {
  lwx::NoncePrefix prefix{};
  for (std::size_t i = 0; i < prefix.size(); ++i)
    prefix[i] =
        static_cast<std::uint8_t>(std::stoi(vector["nonce prefix"].substr(2 * i, 2), nullptr, 16));
  Bytes file;
  EXPECT_FALSE(lwx::SealBuffer(
      key, prefix, PlainText(vector["plain seed"], std::stoul(vector["plain length"])), &file));
  return file;
}

// The changes of make_vectors.py.
Bytes ApplyFormat1Change(Bytes data, const std::string& change) {
  std::istringstream words(change);
  std::string word;
  words >> word;
  const std::size_t block = lwx::BLOCK_SIZE;
  const std::size_t size = data.size() - (data.size() > lwx::kLargestSingleBlockFile ? 36 : 20);
  if (word == "flip") {
    long long at = 0;
    words >> at;
    if (at < 0) at += static_cast<long long>(data.size());
    data[static_cast<std::size_t>(at)] ^= 0x01;
  } else if (word == "cut") {
    std::size_t count = 0;
    words >> count;
    data.resize(data.size() - count);
  } else if (word == "append") {
    std::size_t count = 0;
    words >> count;
    for (std::size_t i = 0; i < count; ++i) data.push_back(static_cast<std::uint8_t>(0xA0 + i));
  } else if (word == "swap-blocks") {
    std::size_t a = 0, b = 0;
    words >> a >> b;
    std::swap_ranges(data.begin() + static_cast<long>(a * block),
                     data.begin() + static_cast<long>((a + 1) * block),
                     data.begin() + static_cast<long>(b * block));
  } else if (word == "drop-block") {
    std::size_t i = 0;
    words >> i;
    data.erase(data.begin() + static_cast<long>(i * block),
               data.begin() + static_cast<long>((i + 1) * block));
  } else if (word == "keep-block-zero") {
    Bytes kept(data.begin(), data.begin() + static_cast<long>(block));
    kept.insert(kept.end(), data.begin() + static_cast<long>(size),
                data.begin() + static_cast<long>(size + 4));
    kept.insert(kept.end(), data.begin() + static_cast<long>(size + 20),
                data.begin() + static_cast<long>(size + 36));
    data = kept;
  } else {
    ADD_FAILURE() << "unknown change " << change;
  }
  return data;
}

class VectorTest : public KeyedTest {
 protected:
  std::map<std::string, Vector> m_vectors = LoadVectors(LOCKWREN_VECTORS_DIR);
};

TEST_F(VectorTest, GoodFilesSealToTheFrozenBytesAndOpenBack) {
  int checked = 0;
  for (const auto& [name, vector] : m_vectors) {
    if (vector.Has("base")) continue;
    SCOPED_TRACE(name);
    platform::AesGcmKey& key = Key(vector["password"]);
    const Bytes file = Seal(key, vector);
    EXPECT_EQ(std::to_string(file.size()), vector["file length"]);
    EXPECT_EQ(Sha256Hex(file), vector["file sha256"]);
    Bytes plain;
    ASSERT_FALSE(lwx::OpenBuffer(key, file, &plain));
    EXPECT_EQ(plain, PlainText(vector["plain seed"], std::stoul(vector["plain length"])));
    ++checked;
  }
  EXPECT_GE(checked, 8) << "the vectors are missing";
}

TEST_F(VectorTest, DamagedFilesFailAsTheVectorsSay) {
  int checked = 0;
  for (const auto& [name, vector] : m_vectors) {
    if (!vector.Has("base")) continue;
    SCOPED_TRACE(name);
    const Vector& base = m_vectors.at(vector["base"]);
    Bytes file = Seal(Key(base["password"]), base);
    for (const std::string& change : vector.changes) file = ApplyFormat1Change(file, change);
    ASSERT_EQ(Sha256Hex(file), vector["file sha256"]) << "the damage differs from the vector's";

    Bytes plain;
    const std::error_code status = lwx::OpenBuffer(Key(vector["password"]), file, &plain);
    const std::string& expect = vector["expect"];
    if (expect == "success") {
      ASSERT_FALSE(status);
      EXPECT_EQ(plain, PlainText(vector["plain seed"], std::stoul(vector["plain length"])));
    } else if (expect == "tag mismatch") {
      EXPECT_EQ(status, platform::StatusError(platform::kStatusAuthTagMismatch));
      EXPECT_TRUE(plain.empty()) << "no plain text from a file that fails";
    } else {
      EXPECT_EQ(expect, "not a file");
      EXPECT_TRUE(status);
      EXPECT_FALSE(lwx::Layout::ForEncrypted(file.size()));
    }
    ++checked;
  }
  EXPECT_GE(checked, 21) << "the vectors are missing";
}

TEST_F(KeyedTest, KeyIsSha256OfTheUtf16LittleEndianPassword) {
  struct Case {
    std::u16string password;
    const char* sha256;  // hashlib.sha256(password.encode("utf-16-le"))
  };
  const Case cases[] = {
      {u"abc", "13e228567e8249fce53337f25d7970de3bd68ab2653424c7b8f9fd05e33caedf"},
      {u"p\u00e4ss\U0001F511", "e073d852c83b374b3030d66b1627c1bad442f267ab416b4df2f0718e8ebd28b6"},
  };
  for (const Case& c : cases) {
    platform::SecretBuffer key;
    FailureSite function{};
    ASSERT_FALSE(lwx::KeyFromPassword(c.password, &key, &function));
    EXPECT_EQ(Hex(key.data(), key.size()), c.sha256);
  }
}

TEST(LayoutTest, SizesFromEitherEnd) {
  struct Plain {
    std::uint64_t size;
    bool valid, multi;
    std::uint64_t blocks, encrypted;
  };
  for (const Plain& c :
       {Plain{0, true, false, 1, 20}, Plain{1, true, false, 1, 21},
        Plain{65536, true, false, 1, 65556}, Plain{65537, true, true, 2, 65573},
        Plain{lwx::kLargestPlainFile, true, true, 1048577, lwx::kLargestPlainFile + 36},
        Plain{lwx::kLargestPlainFile + 1, false, false, 0, 0}}) {
    SCOPED_TRACE(c.size);
    const auto layout = lwx::Layout::ForPlain(c.size);
    ASSERT_EQ(layout.has_value(), c.valid);
    if (!layout) continue;
    EXPECT_EQ(layout->multi, c.multi);
    EXPECT_EQ(layout->blocks, c.blocks);
    EXPECT_EQ(layout->EncryptedSize(), c.encrypted);
    EXPECT_EQ(layout->BlockLength(c.blocks - 1), c.size - (c.blocks - 1) * lwx::BLOCK_SIZE);
    EXPECT_EQ(layout->BlockLength(c.blocks), 0u);
  }
  struct Encrypted {
    std::uint64_t size;
    bool valid, multi;
    std::uint64_t plain;
  };
  // 20 bytes: the trailer of an empty file alone. 65557 to 65572 bytes: no
  // writer makes them (one block has one tag, two blocks need 65573 bytes).
  std::vector<Encrypted> encrypted = {
      Encrypted{0, false, false, 0},        Encrypted{19, false, false, 0},
      Encrypted{20, true, false, 0},        Encrypted{21, true, false, 1},
      Encrypted{65556, true, false, 65536}, Encrypted{65573, true, true, 65537},
      Encrypted{65574, true, true, 65538},
  };
  for (std::uint64_t size = 65557; size <= 65572; ++size)
    encrypted.push_back(Encrypted{size, false, false, 0});
  for (const Encrypted& c : encrypted) {
    SCOPED_TRACE(c.size);
    const auto layout = lwx::Layout::ForEncrypted(c.size);
    ASSERT_EQ(layout.has_value(), c.valid);
    if (!layout) continue;
    EXPECT_EQ(layout->multi, c.multi);
    EXPECT_EQ(layout->plainSize, c.plain);
    EXPECT_EQ(layout->EncryptedSize(), c.size);
  }
}

// An empty file is its trailer alone: the nonce prefix and the tag of the
// empty GCM message under block index 0. Its tag is checked like any other.
TEST_F(KeyedTest, AnEmptyFileIsItsTrailerAndItsTagIsChecked) {
  platform::AesGcmKey& key = Key("pw");
  Bytes file;
  ASSERT_FALSE(lwx::SealBuffer(key, {1, 2, 3, 4}, {}, &file));
  ASSERT_EQ(file.size(), lwx::kSingleBlockTrailer);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{1, 2, 3, 4}));
  Bytes plain = {'x'};
  ASSERT_FALSE(lwx::OpenBuffer(key, file, &plain));
  EXPECT_TRUE(plain.empty());

  const auto mismatch = platform::StatusError(platform::kStatusAuthTagMismatch);
  for (std::size_t at = 0; at < file.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes damaged = file;
    damaged[at] ^= 0x80;
    EXPECT_EQ(lwx::OpenBuffer(key, damaged, &plain), mismatch);
  }
  EXPECT_EQ(lwx::OpenBuffer(Key("other"), file, &plain), mismatch);
}

// A one-block file with up to 16 bytes after its trailer once passed for a
// two-tag file whose first tag was never read.
TEST_F(KeyedTest, BytesAppendedToAOneBlockFileAreRefused) {
  platform::AesGcmKey& key = Key("pw");
  for (const std::size_t plainSize : {65521u, 65530u, 65536u}) {
    Bytes file;
    ASSERT_FALSE(lwx::SealBuffer(key, {5, 6, 7, 8}, PlainText("appended", plainSize), &file));
    for (std::size_t extra = 1; extra <= 16 && file.size() + extra <= 65572; ++extra) {
      SCOPED_TRACE(plainSize + extra);
      Bytes longer = file;
      longer.insert(longer.end(), extra, 0xA5);
      Bytes plain;
      EXPECT_TRUE(lwx::OpenBuffer(key, longer, &plain));
      EXPECT_TRUE(plain.empty());
    }
  }
}

TEST_F(KeyedTest, BlocksMustComeInTurnAndAtTheirLength) {
  platform::AesGcmKey& key = Key("pw");
  const auto layout = *lwx::Layout::ForPlain(65537);
  lwx::Sealer sealer(key, layout, {1, 2, 3, 4});
  Bytes block(lwx::BLOCK_SIZE), out(lwx::BLOCK_SIZE);
  const auto invalid = platform::StatusError(platform::kStatusInvalidParameter);
  EXPECT_EQ(sealer.SealBlock(std::span(block).first(10), std::span(out).first(10)), invalid);
  EXPECT_TRUE(sealer.TrailerBytes().empty()) << "no trailer before the last block";
  ASSERT_FALSE(sealer.SealBlock(block, out));
  ASSERT_FALSE(sealer.SealBlock(std::span(block).first(1), std::span(out).first(1)));
  EXPECT_EQ(sealer.TrailerBytes().size(), lwx::kMultiBlockTrailer);
  EXPECT_EQ(sealer.SealBlock(std::span(block).first(1), std::span(out).first(1)), invalid)
      << "nothing after the last block";
}

TEST_F(KeyedTest, SealingInPlaceGivesTheSameBytes) {
  platform::AesGcmKey& key = Key("pw");
  const Bytes plain = PlainText("in place", 200000);
  Bytes expected;
  ASSERT_FALSE(lwx::SealBuffer(key, {9, 8, 7, 6}, plain, &expected));
  const auto layout = *lwx::Layout::ForPlain(plain.size());
  Bytes buffer = plain;
  lwx::Sealer sealer(key, layout, {9, 8, 7, 6});
  for (std::uint64_t index = 0, offset = 0; index < layout.blocks; ++index) {
    const auto part = std::span(buffer).subspan(offset, layout.BlockLength(index));
    ASSERT_FALSE(sealer.SealBlock(part, part));
    offset += part.size();
  }
  const auto trailer = sealer.TrailerBytes();
  buffer.insert(buffer.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(buffer, expected);
}

}  // namespace
