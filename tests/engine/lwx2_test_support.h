// SPDX-License-Identifier: GPL-3.0-or-later
// What the format 2 tests share: vectors as files of "key: value" lines, the
// plain texts they name, keys made from small Argon2id costs, and files
// sealed with choices no writer makes (a moved last flag, a forbidden name).
#pragma once

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/lwx2_header.h"
#include "engine/lwx2_keys.h"
#include "engine/lwx2_stream.h"

namespace lwx2_test {

using Bytes = std::vector<std::uint8_t>;

struct Vector {
  std::map<std::string, std::string> fields;
  std::vector<std::string> changes;

  const std::string& operator[](const std::string& key) const { return fields.at(key); }
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
};

inline std::map<std::string, Vector> LoadVectors(const std::filesystem::path& folder) {
  std::map<std::string, Vector> vectors;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    Vector vector;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto colon = line.find(": ");
      const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
      if (key == "change")
        vector.changes.push_back(value);
      else
        vector.fields[key] = value;
    }
    vectors[vector["name"]] = vector;
  }
  return vectors;
}

inline std::string Hex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0x0F];
  }
  return text;
}

inline Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <std::size_t N>
std::array<std::uint8_t, N> ArrayFromHex(const std::string& hex) {
  const Bytes bytes = FromHex(hex);
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
  return out;
}

inline std::string Sha256Hex(const Bytes& data) {
  std::uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(data.data(), data.size(), digest);
  return Hex(digest, sizeof digest);
}

// SHA-256(seed || counter, 4 bytes little-endian) for counter 0, 1, ..., cut to length.
inline Bytes PlainText(const std::string& seed, std::size_t length) {
  Bytes out;
  for (std::uint32_t counter = 0; out.size() < length; ++counter) {
    Bytes input(seed.begin(), seed.end());
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(counter >> (8 * i)));
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(input.data(), input.size(), digest);
    out.insert(out.end(), digest, digest + sizeof digest);
  }
  out.resize(length);
  return out;
}

// UTF-8 text, as UTF-16 (the form the engine is given passwords in).
inline std::u16string Utf16(const std::string& utf8) {
  std::u16string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (utf8[i + k] & 0x3Fu);
    if (code >= 0x10000) {
      code -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (code >> 10));
      text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      text += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return text;
}

// A cost small enough for tests; never one a writer would choose.
inline constexpr lwx2::KdfCost kSmallCost{256, 2, 1};

inline Bytes Ikm(const std::string& password, const lwx2::Salt& salt, const lwx2::KdfCost& cost) {
  const platform::SecretBuffer utf8 = lwx2::Utf8Password(Utf16(password));
  platform::SecretBuffer ikm;
  EXPECT_FALSE(lwx2::DeriveIkm(utf8.bytes(), salt, cost, &ikm));
  return Bytes(ikm.data(), ikm.data() + ikm.size());
}

// A file sealed as a writer would, except that each chunk's last flag is
// lastFlags[i] and the record is taken as it is given.
inline Bytes SealForged(const Bytes& ikm, const lwx2::Header& header, const Bytes& record,
                        const Bytes& plain, const std::vector<bool>& lastFlags) {
  lwx2::FileKeys keys;
  EXPECT_FALSE(lwx2::DeriveFileKeys(ikm, header.fileNonce, &keys));
  lwx2::Header written = header;
  written.recordLength = static_cast<std::uint32_t>(record.size());
  Bytes file(lwx2::kHeaderLength + record.size() + lwx2::kRecordTagLength);
  EXPECT_FALSE(lwx2::WriteHeader(written, keys, std::span(file).first<lwx2::kHeaderLength>()));
  EXPECT_FALSE(lwx2::SealRecord(keys, record, std::span(file).subspan(lwx2::kHeaderLength)));
  platform::AesGcmKey key;
  EXPECT_FALSE(key.Generate(keys.payload));
  const lwx2::PayloadLayout layout = lwx2::PayloadLayout::ForPlain(plain.size());
  for (std::uint64_t i = 0; i < layout.chunks; ++i) {
    const std::size_t length = layout.ChunkLength(i);
    Bytes sealed(length + lwx2::kChunkTagLength);
    EXPECT_FALSE(lwx2::SealChunk(key, i, lastFlags.at(i),
                                 std::span(plain).subspan(i * lwx2::kChunkSize, length), sealed));
    file.insert(file.end(), sealed.begin(), sealed.end());
  }
  return file;
}

}  // namespace lwx2_test
