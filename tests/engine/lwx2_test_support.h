// SPDX-License-Identifier: GPL-3.0-or-later
// What the format 2 tests share: vectors as files of "key: value" lines, the
// plain texts they name, keys made from small Argon2id costs, and files
// sealed with choices no writer makes (a moved last flag, a forbidden name).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lwx2_header.h"
#include "engine/lwx2_keys.h"
#include "engine/lwx2_stream.h"
#include "platform/error.h"
#include "vector_files.h"

namespace lwx2_test {

using namespace vector_files;

inline const std::error_code kHeaderFails = platform::StatusError(platform::kStatusAuthTagMismatch);
inline const std::error_code kDamaged = platform::StatusError(platform::kStatusDamagedFile);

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
