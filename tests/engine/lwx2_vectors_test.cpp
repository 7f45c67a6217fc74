// SPDX-License-Identifier: GPL-3.0-or-later
// Format 2 against known-answer vectors made by an independent
// implementation (tests/vectors/make_vectors2.py, Python's cryptography and
// argon2), in both directions: sealing the vectors' plain texts gives their
// very bytes, opening those bytes gives back the plain text, name, time and
// mode, and every broken or forged file fails as its vector says.

#include <gtest/gtest.h>

#include <sstream>

#include "lwx2_test_support.h"
#include "platform/error.h"

namespace {

using namespace lwx2_test;

const std::filesystem::path kFolder = std::filesystem::path(LOCKWREN_VECTORS_DIR) / "format2";

std::map<std::string, Vector>& Vectors() {
  static std::map<std::string, Vector> vectors = LoadVectors(kFolder);
  return vectors;
}

lwx2::Header HeaderOf(const Vector& vector) {
  lwx2::Header header;
  header.cost = {static_cast<std::uint32_t>(std::stoul(vector["memory"])),
                 static_cast<std::uint32_t>(std::stoul(vector["passes"])),
                 static_cast<std::uint32_t>(std::stoul(vector["lanes"]))};
  header.salt = ArrayFromHex<lwx2::kSaltLength>(vector["salt"]);
  header.fileNonce = ArrayFromHex<lwx2::kFileNonceLength>(vector["file nonce"]);
  return header;
}

lwx2::Metadata MetadataOf(const Vector& vector) {
  lwx2::Metadata metadata;
  if (vector.Has("stored name hex")) {
    const Bytes name = FromHex(vector["stored name hex"]);
    metadata.name.assign(name.begin(), name.end());
  } else {
    metadata.name = vector["stored name"];
  }
  metadata.modifiedNs =
      std::stoll(vector["mtime seconds"]) * 1000000000 + std::stoll(vector["mtime nanoseconds"]);
  metadata.mode = static_cast<std::uint32_t>(std::stoul(vector["mode"], nullptr, 8));
  return metadata;
}

Bytes PlainOf(const Vector& vector) {
  return PlainText(vector["plain seed"], std::stoul(vector["plain length"]));
}

// The file a good or forged vector describes, sealed here.
Bytes Sealed(const Vector& vector) {
  const lwx2::Header header = HeaderOf(vector);
  const Bytes ikm = Ikm(vector["password"], header.salt, header.cost);
  if (!vector.Has("last flags")) {
    Bytes file;
    EXPECT_FALSE(lwx2::SealBuffer(ikm, header, MetadataOf(vector), PlainOf(vector), &file));
    return file;
  }
  std::vector<bool> flags;
  for (const char flag : vector["last flags"]) flags.push_back(flag == '1');
  return SealForged(ikm, header, lwx2::EncodeRecord(MetadataOf(vector)), PlainOf(vector), flags);
}

// The changes of make_vectors2.py.
Bytes ApplyFormat2Change(Bytes data, const std::string& change) {
  std::istringstream words(change);
  std::string word;
  words >> word;
  const std::size_t recordLength = data[54] | data[55] << 8 | data[56] << 16 | data[57] << 24;
  const std::size_t start = lwx2::kHeaderLength + recordLength + lwx2::kRecordTagLength;
  const auto chunk = [&](std::size_t i) {
    const auto from =
        data.begin() + static_cast<std::ptrdiff_t>(start + i * lwx2::kSealedChunkSize);
    return Bytes(from, from + lwx2::kSealedChunkSize);
  };
  const auto at = [&](std::size_t i) {
    return data.begin() + static_cast<std::ptrdiff_t>(start + i * lwx2::kSealedChunkSize);
  };
  if (word == "flip") {
    long long where = 0;
    words >> where;
    if (where < 0) where += static_cast<long long>(data.size());
    data[static_cast<std::size_t>(where)] ^= 0x01;
  } else if (word == "flip-chunk") {
    std::size_t index = 0, offset = 0;
    words >> index >> offset;
    data[start + index * lwx2::kSealedChunkSize + offset] ^= 0x01;
  } else if (word == "set") {
    std::size_t where = 0;
    std::string hex;
    words >> where >> hex;
    const Bytes value = FromHex(hex);
    std::copy(value.begin(), value.end(), data.begin() + static_cast<std::ptrdiff_t>(where));
  } else if (word == "cut") {
    std::size_t count = 0;
    words >> count;
    data.resize(data.size() - count);
  } else if (word == "keep") {
    std::size_t count = 0;
    words >> count;
    data.resize(count);
  } else if (word == "append") {
    std::size_t count = 0;
    words >> count;
    data.resize(data.size() + count, 0);
  } else if (word == "drop-chunk") {
    std::size_t index = 0;
    words >> index;
    data.erase(at(index), at(index + 1));
  } else if (word == "swap-chunks") {
    std::size_t a = 0, b = 0;
    words >> a >> b;
    const Bytes first = chunk(a), second = chunk(b);
    std::copy(second.begin(), second.end(), at(a));
    std::copy(first.begin(), first.end(), at(b));
  } else if (word == "repeat-chunk") {
    std::size_t index = 0;
    words >> index;
    const Bytes copy = chunk(index);
    data.insert(at(index + 1), copy.begin(), copy.end());
  } else {
    ADD_FAILURE() << "unknown change " << change;
  }
  return data;
}

// What opening a file with the password gives, in the vectors' words.
// *opened: the header could be read, and the whole file was opened.
std::string Outcome(const std::string& password, const Bytes& file, lwx2::Metadata* metadata,
                    Bytes* plain, bool* opened = nullptr) {
  if (!lwx2::HasMagic(file)) return "not format 2";
  lwx2::Header header;
  std::error_code status = lwx2::ReadBufferHeader(file, &header);
  if (!status) {
    if (opened) *opened = true;
    status = lwx2::OpenBuffer(Ikm(password, header.salt, header.cost), file, metadata, plain);
  }
  if (!status) return "success";
  if (status == platform::StatusError(platform::kStatusAuthTagMismatch))
    return "wrong password or changed header";
  if (status == platform::StatusError(platform::kStatusDamagedFile)) return "damaged";
  if (status == platform::StatusError(platform::kStatusKdfCostRefused)) return "cost refused";
  if (status == platform::StatusError(platform::kStatusUnknownFormat)) return "unknown format";
  return status.message();
}

TEST(Format2VectorsTest, AllAreThere) {
  // 9 good, 28 broken, 5 forged: a vector that went missing would pass unnoticed.
  EXPECT_EQ(Vectors().size(), 42u);
}

TEST(Format2VectorsTest, GoodFilesSealToTheirBytesAndOpenToTheirContents) {
  int good = 0;
  for (const auto& [name, vector] : Vectors()) {
    if (vector["expect"] != "success") continue;
    SCOPED_TRACE(name);
    ++good;
    const Bytes file = Sealed(vector);
    EXPECT_EQ(file.size(), std::stoul(vector["file length"]));
    EXPECT_EQ(Sha256Hex(file), vector["file sha256"]);
    lwx2::Metadata metadata;
    Bytes plain;
    ASSERT_EQ(Outcome(vector["password"], file, &metadata, &plain), "success");
    EXPECT_EQ(plain, PlainOf(vector));
    const lwx2::Metadata expected = MetadataOf(vector);
    EXPECT_EQ(metadata.name, expected.name);
    EXPECT_EQ(metadata.modifiedNs, expected.modifiedNs);
    EXPECT_EQ(metadata.mode, expected.mode);
  }
  EXPECT_EQ(good, 9);
}

TEST(Format2VectorsTest, BrokenAndForgedFilesFailAsTheirVectorsSay) {
  int failing = 0;
  for (const auto& [name, vector] : Vectors()) {
    if (vector["expect"] == "success") continue;
    SCOPED_TRACE(name);
    ++failing;
    Bytes file;
    if (vector.Has("base")) {
      file = Sealed(Vectors().at(vector["base"]));
      for (const std::string& change : vector.changes) file = ApplyFormat2Change(file, change);
    } else {
      file = Sealed(vector);
    }
    // The very bytes the independent implementation refused.
    EXPECT_EQ(file.size(), std::stoul(vector["file length"]));
    EXPECT_EQ(Sha256Hex(file), vector["file sha256"]);
    lwx2::Metadata metadata;
    Bytes plain{1, 2, 3};
    bool opened = false;
    EXPECT_EQ(Outcome(vector["password"], file, &metadata, &plain, &opened), vector["expect"]);
    if (opened) {
      EXPECT_TRUE(plain.empty()) << "no plain text from a file that fails";
    }
  }
  EXPECT_EQ(failing, 33);
}

}  // namespace
