// SPDX-License-Identifier: GPL-3.0-or-later
// Format 2's header, its sealed metadata record and the keys of one file;
// no files, no threads, no shared state. docs/format.md describes the
// format for readers of other programs. A file is
//
//   header (90) | sealed record (recordLength + 16) | chunks (see lwx2_stream.h)
//
// The header, all numbers little-endian:
//
//   0  magic "\x89LWX\r\n\x1a\n" (8)    22 salt (16)
//   8  version 2 (1)                    38 file nonce (16)
//   9  KDF id, 1 = Argon2id v1.3 (1)    54 record length (4)
//   10 memory in KiB (4)                58 HMAC-SHA-256 of bytes 0-57 (32)
//   14 passes (4)
//   18 lanes (4)
//
// ikm = Argon2id(password as UTF-8, salt, passes, memory, lanes, 32 bytes),
// and each key is HKDF-SHA-256(ikm, salt = file nonce, info, 32 bytes) with
// info "lockwren 2 payload", "lockwren 2 header" or "lockwren 2 metadata".
// The record (mtime, mode, name) is one AES-256-GCM message under the
// metadata key and a nonce of twelve zero bytes: each file's keys are its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/crypto.h"
#include "platform/error.h"
#include "platform/key_derivation.h"

namespace lwx2 {

constexpr std::array<std::uint8_t, 8> kMagic = {0x89, 'L', 'W', 'X', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kKdfArgon2id = 1;
constexpr std::size_t kSaltLength = 16;
constexpr std::size_t kFileNonceLength = 16;
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kHeaderBodyLength = 58;
constexpr std::size_t kHeaderLength = kHeaderBodyLength + platform::kHmacSha256Length;  // 90
constexpr std::size_t kRecordTagLength = platform::kGcmTagLength;
// mtime seconds (8), mtime nanoseconds (4), mode (4), name length (2), then the name.
constexpr std::size_t kRecordFixedLength = 18;
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestRecord = kRecordFixedLength + kLongestName;

// What a reader takes on before it allocates anything: a file may ask for
// no more, so that a hostile one cannot exhaust the machine.
constexpr std::uint32_t kMostMemoryKiB = 4u << 20;  // 4 GiB
constexpr std::uint32_t kMostPasses = 64;
constexpr std::uint32_t kMostLanes = 16;

using KdfCost = platform::Argon2idCost;
using Salt = std::array<std::uint8_t, kSaltLength>;
using FileNonce = std::array<std::uint8_t, kFileNonceLength>;

// The code for a file whose structure is broken: cut, or not what a writer makes.
inline std::error_code DamagedFileError() {
  return platform::StatusError(platform::kStatusDamagedFile);
}

struct Header {
  KdfCost cost;
  Salt salt{};
  FileNonce fileNonce{};
  std::uint32_t recordLength = 0;  // of the record's plain text
};

// Whether the first bytes of a file are format 2's magic (and so the file
// is no format 1 file). Fewer than eight bytes: no.
bool HasMagic(std::span<const std::uint8_t> start);

// The three keys of one file, wiped when they go.
struct FileKeys {
  std::array<std::uint8_t, kKeyLength> payload{};
  std::array<std::uint8_t, kKeyLength> header{};
  std::array<std::uint8_t, kKeyLength> metadata{};
  FileKeys() = default;
  ~FileKeys();
  FileKeys(const FileKeys&) = delete;
  FileKeys& operator=(const FileKeys&) = delete;
};

std::error_code DeriveFileKeys(std::span<const std::uint8_t> ikm, const FileNonce& fileNonce,
                               FileKeys* keys);

// The whole header, its MAC included.
std::error_code WriteHeader(const Header& header, const FileKeys& keys,
                            std::span<std::uint8_t, kHeaderLength> out);

// Reads what the header says, before any key exists: its version and KDF
// must be known (kStatusUnknownFormat), its cost within the reader's limits
// (kStatusKdfCostRefused), the cost one Argon2id can take and the record
// length one a writer makes (kStatusDamagedFile). Nothing is allocated.
std::error_code ReadHeader(std::span<const std::uint8_t, kHeaderLength> bytes, Header* header);

// Whether the header's MAC is right for these keys: a wrong password or a
// changed header gives kStatusAuthTagMismatch.
std::error_code CheckHeaderMac(std::span<const std::uint8_t, kHeaderLength> bytes,
                               const FileKeys& keys);

// What travels sealed beside the contents.
struct Metadata {
  std::string name;  // empty: none (a stream has no name)
  std::int64_t modifiedNs = 0;
  std::uint32_t mode = 0;  // permission bits; a reader uses 0777 of them
};

// A single file name a file may store: at most 255 bytes, no '/', no NUL,
// not "." or "..". The empty name stands for none.
bool IsStorableName(std::string_view name);

// The record's plain text; its length is Header::recordLength.
std::vector<std::uint8_t> EncodeRecord(const Metadata& metadata);
// kStatusDamagedFile for a record no writer makes.
std::error_code DecodeRecord(std::span<const std::uint8_t> record, Metadata* metadata);

// plain -> sealed (plain.size() + 16 bytes), and back; a record that does
// not open gives kStatusDamagedFile (the header had matched: the password
// is right).
std::error_code SealRecord(const FileKeys& keys, std::span<const std::uint8_t> plain,
                           std::span<std::uint8_t> sealed);
std::error_code OpenRecord(const FileKeys& keys, std::span<const std::uint8_t> sealed,
                           std::span<std::uint8_t> plain);

}  // namespace lwx2
