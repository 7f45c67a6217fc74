// SPDX-License-Identifier: GPL-3.0-or-later
// The encrypted file format, and nothing else: no files, no threads, no
// shared state. A .lwx file has no header:
//
//   ciphertext (P bytes) | noncePrefix (4) | finalTag (16) | firstTag (16, only when P > 64 KiB)
//
// The plain text is cut into blocks of 64 KiB (the last one 1 to 65536
// bytes). Each block's 12-byte nonce is noncePrefix followed by the block's
// index as a 64-bit little-endian number. Block 0 is one complete AES-256-GCM
// encryption under index 0; in a file of one block its tag is finalTag, in a
// longer file it is firstTag. Blocks 1 to n-1 form one GCM stream under
// index 1 whose tag is finalTag, so every byte after block 0 is covered by
// one tag. There is no additional authenticated data. The key is SHA-256 of
// the password's UTF-16LE code units.
//
// An empty file is one empty block 0: its 20-byte trailer alone, finalTag
// being the tag of the empty message under index 0. A file of 65557 to
// 65572 bytes is never written (one block has one tag, two blocks need
// 65573 bytes) and is refused as damaged.
//
// Sealer and Opener work block by block over memory that the caller owns,
// so that a file of any size streams through a small buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/failure.h"
#include "platform/crypto.h"
#include "platform/secret.h"

namespace lwx {

constexpr std::size_t BLOCK_SIZE = 65536;
constexpr std::size_t kNoncePrefixLength = 4;
constexpr std::size_t kNonceLength = platform::kGcmNonceLength;
constexpr std::size_t kTagLength = platform::kGcmTagLength;
constexpr std::size_t kSingleBlockTrailer = kNoncePrefixLength + kTagLength;            // 20
constexpr std::size_t kMultiBlockTrailer = kNoncePrefixLength + 2 * kTagLength;         // 36
constexpr std::uint64_t kLargestSingleBlockFile = BLOCK_SIZE + kSingleBlockTrailer;     // 65556
constexpr std::uint64_t kSmallestMultiBlockFile = BLOCK_SIZE + 1 + kMultiBlockTrailer;  // 65573
// Blocks 1 to n-1 form one GCM stream, which has a limit of its own.
constexpr std::uint64_t kLargestPlainFile = BLOCK_SIZE + platform::kMaxGcmStreamBytes;

using NoncePrefix = std::array<std::uint8_t, kNoncePrefixLength>;
using Trailer = std::array<std::uint8_t, kMultiBlockTrailer>;

// The key of a password: SHA-256 of its UTF-16 code units, little-endian.
// On failure *site names the hash call that failed.
std::error_code KeyFromPassword(std::u16string_view password, platform::SecretBuffer* key,
                                FailureSite* site);

// The sizes of one file, from either end.
struct Layout {
  std::uint64_t plainSize = 0;  // P
  bool multi = false;           // more than one block
  std::uint64_t blocks = 0;     // n
  std::size_t trailerLength = 0;

  // An empty file has one block of length 0. Nothing for a file larger
  // than one GCM stream allows.
  static std::optional<Layout> ForPlain(std::uint64_t plainSize);
  // Nothing for a file too short to hold a trailer, for the sizes no writer
  // makes (65557 to 65572 bytes), or for one too large.
  static std::optional<Layout> ForEncrypted(std::uint64_t encryptedSize);

  std::uint64_t EncryptedSize() const { return plainSize + trailerLength; }
  // The plain length of block index (0 for the one block of an empty file,
  // and past the last block).
  std::size_t BlockLength(std::uint64_t index) const;
};

// The nonce, tag and flags of one cipher call.
struct AuthenticatedCipherModeInfo {
  std::array<std::uint8_t, kNonceLength> pbNonce{};
  std::array<std::uint8_t, kTagLength> pbTag{};
  std::uint32_t dwFlags = 0;
};

// Encrypts a file's blocks in order and then gives its trailer.
class Sealer {
 public:
  Sealer(platform::AesGcmKey& key, const Layout& layout, const NoncePrefix& prefix);
  ~Sealer();
  Sealer(const Sealer&) = delete;
  Sealer& operator=(const Sealer&) = delete;

  // Encrypts the next block. Both spans hold exactly the block's length and
  // may be the same memory. Fails (a status) on a block out of turn.
  std::error_code SealBlock(std::span<const std::uint8_t> plain, std::span<std::uint8_t> sealed);
  // After the last block: the trailer, layout.trailerLength bytes of it.
  std::span<const std::uint8_t> TrailerBytes() const;
  bool Done() const { return m_next == m_layout.blocks; }

 private:
  platform::AesGcmKey& m_key;
  Layout m_layout;
  NoncePrefix m_prefix;
  AuthenticatedCipherModeInfo m_info;
  std::array<std::uint8_t, kTagLength> m_firstTag{};
  Trailer m_trailer{};
  std::uint64_t m_next = 0;
};

// Decrypts a file's blocks in order. The last block's call checks finalTag;
// until then, the plain text of blocks after block 0 is not yet
// authenticated and must not be shown as the file's.
class Opener {
 public:
  // trailer: the file's last layout.trailerLength bytes.
  Opener(platform::AesGcmKey& key, const Layout& layout, std::span<const std::uint8_t> trailer);
  ~Opener();
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  // Decrypts the next block: sealed and plain hold exactly its length and
  // may be the same memory. A tag that does not match gives
  // kStatusAuthTagMismatch: a wrong password or a damaged file.
  std::error_code OpenBlock(std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain);
  bool Done() const { return m_next == m_layout.blocks; }

 private:
  platform::AesGcmKey& m_key;
  Layout m_layout;
  NoncePrefix m_prefix{};
  AuthenticatedCipherModeInfo m_info;
  std::array<std::uint8_t, kTagLength> m_firstTag{};
  std::array<std::uint8_t, kTagLength> m_finalTag{};
  std::uint64_t m_next = 0;
};

// A whole file in memory, for tests and tools: plain text to .lwx bytes.
std::error_code SealBuffer(platform::AesGcmKey& key, const NoncePrefix& prefix,
                           std::span<const std::uint8_t> plain, std::vector<std::uint8_t>* file);
// .lwx bytes to plain text; nothing in *plain unless every tag matched.
std::error_code OpenBuffer(platform::AesGcmKey& key, std::span<const std::uint8_t> file,
                           std::vector<std::uint8_t>* plain);

}  // namespace lwx
