// The layout of an encrypted file: the ciphertext of 64 KiB blocks, then
// the nonce prefix, the tag of the last call and, for files of more than one
// block, the tag of block 0. No header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crypto.h"

constexpr std::int64_t BLOCK_SIZE = 65536;
constexpr std::size_t kTagLength = platform::kGcmTagLength;
constexpr std::size_t kNoncePrefixLength = 4;
constexpr std::size_t kNonceLength = platform::kGcmNonceLength;
constexpr std::int64_t kSingleBlockTrailer = kNoncePrefixLength + kTagLength;     // 20
constexpr std::int64_t kMultiBlockTrailer = kNoncePrefixLength + 2 * kTagLength;  // 36
constexpr std::int64_t kLargestSingleBlockFile = BLOCK_SIZE + kSingleBlockTrailer;  // 65556

// Blocks 1 to n-1 form one GCM stream, which has a limit of its own.
constexpr std::int64_t kLargestPlainFile =
    BLOCK_SIZE + static_cast<std::int64_t>(platform::kMaxGcmStreamBytes);

constexpr bool IsMultiBlockPlain(std::int64_t plainSize) { return plainSize > BLOCK_SIZE; }
constexpr bool IsMultiBlockEncrypted(std::int64_t encryptedSize) {
  return encryptedSize > kLargestSingleBlockFile;
}
constexpr std::int64_t TrailerLength(bool multi) {
  return multi ? kMultiBlockTrailer : kSingleBlockTrailer;
}

// Flags of the cipher call for block `index` of `count`: the first and the
// last block are complete calls, the blocks between them chain.
constexpr std::uint32_t BlockFlags(std::uint64_t index, std::uint64_t count) {
  return index == 0 || index + 1 == count ? 0 : platform::kChainCallsFlag;
}

// Writes the block index into bytes 4 to 11 of the nonce, little-endian.
inline void SetNonceIndex(std::uint8_t* nonce, std::uint64_t index) {
  for (std::size_t i = 0; i < 8; ++i) nonce[kNoncePrefixLength + i] = static_cast<std::uint8_t>(index >> (8 * i));
}
