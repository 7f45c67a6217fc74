// SPDX-License-Identifier: GPL-3.0-or-later
// Known-answer vectors as the independent implementations write them: files
// of "key: value" lines, with the plain texts they name made from a seed.
#pragma once

#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vector_files {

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

}  // namespace vector_files
