// SPDX-License-Identifier: GPL-3.0-or-later
// Format 2's payload: the STREAM construction over AES-256-GCM. The plain
// text is cut into chunks of 64 KiB; chunk i is sealed under the payload key
// with the nonce
//
//   i as an 11-byte big-endian number | 1 for the last chunk, 0 otherwise
//
// and carries its own 16-byte tag after its ciphertext. The last chunk is
// shorter than 64 KiB, or full when the length is a multiple of 64 KiB; an
// empty file is one empty last chunk. Chunks depend on nothing but their
// index, so they can be sealed and opened in any order, on any thread;
// cutting, dropping, reordering or repeating them fails a tag.
//
// No files, no threads, no shared state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "engine/lwx2_header.h"
#include "platform/crypto.h"

namespace lwx2 {

constexpr std::size_t kChunkSize = 65536;
constexpr std::size_t kChunkTagLength = platform::kGcmTagLength;
constexpr std::size_t kSealedChunkSize = kChunkSize + kChunkTagLength;  // 65552

using ChunkNonce = std::array<std::uint8_t, platform::kGcmNonceLength>;
ChunkNonce NonceOfChunk(std::uint64_t index, bool last);

// The chunks of a payload.
struct PayloadLayout {
  std::uint64_t plainSize = 0;
  std::uint64_t chunks = 1;  // never fewer

  static PayloadLayout ForPlain(std::uint64_t plainSize);
  // The sealed chunks of a file of sealedSize bytes after its record;
  // nothing for a size no writer makes (a last chunk shorter than its tag,
  // or empty after others).
  static std::optional<PayloadLayout> ForSealed(std::uint64_t sealedSize);

  std::uint64_t SealedSize() const { return plainSize + chunks * kChunkTagLength; }
  std::size_t ChunkLength(std::uint64_t index) const;  // plain bytes
  bool IsLast(std::uint64_t index) const { return index + 1 == chunks; }
};

// plain -> sealed: ciphertext and tag, plain.size() + 16 bytes. The two
// spans must not overlap.
std::error_code SealChunk(platform::AesGcmKey& key, std::uint64_t index, bool last,
                          std::span<const std::uint8_t> plain, std::span<std::uint8_t> sealed);
// sealed -> plain (sealed.size() - 16 bytes). A tag that does not match
// gives kStatusAuthTagMismatch and leaves no plain text in plain.
std::error_code OpenChunk(platform::AesGcmKey& key, std::uint64_t index, bool last,
                          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain);

// A whole file in memory, for tests and tools. ikm: what Argon2id made of
// the password with the header's salt and cost.
std::error_code SealBuffer(std::span<const std::uint8_t> ikm, const Header& header,
                           const Metadata& metadata, std::span<const std::uint8_t> plain,
                           std::vector<std::uint8_t>* file);
// The header of a file in memory (see ReadHeader); a file shorter than a
// header that starts with the magic is damaged.
std::error_code ReadBufferHeader(std::span<const std::uint8_t> file, Header* header);
// Nothing in *plain unless every tag matched; *metadata as stored. A wrong
// password or a changed header gives kStatusAuthTagMismatch; a chunk or a
// record that does not open after the header matched, kStatusDamagedFile.
std::error_code OpenBuffer(std::span<const std::uint8_t> ikm, std::span<const std::uint8_t> file,
                           Metadata* metadata, std::vector<std::uint8_t>* plain);

}  // namespace lwx2
