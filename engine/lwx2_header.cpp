// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/lwx2_header.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/error.h"
#include "platform/secret.h"

namespace lwx2 {
namespace {

constexpr std::string_view kPayloadInfo = "lockwren 2 payload";
constexpr std::string_view kHeaderInfo = "lockwren 2 header";
constexpr std::string_view kMetadataInfo = "lockwren 2 metadata";

// Offsets in the header.
constexpr std::size_t kVersionAt = 8, kKdfAt = 9, kMemoryAt = 10, kPassesAt = 14, kLanesAt = 18,
                      kSaltAt = 22, kNonceAt = 38, kRecordLengthAt = 54;
// Argon2 needs at least eight 1 KiB blocks per lane.
constexpr std::uint32_t kLeastMemoryPerLane = 8;
constexpr std::int64_t kNanoseconds = 1000000000;

void PutLittle(std::uint8_t* out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(value >> (CHAR_BIT * i));
}

std::uint64_t GetLittle(const std::uint8_t* in, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = (value << CHAR_BIT) | in[i];
  return value;
}

std::uint32_t Get32(const std::uint8_t* in) { return static_cast<std::uint32_t>(GetLittle(in, 4)); }

std::error_code RunRecordCipher(bool seal, const FileKeys& keys,
                                std::span<const std::uint8_t> input,
                                std::span<std::uint8_t> output) {
  const std::size_t plainLength = seal ? input.size() : input.size() - kRecordTagLength;
  if ((seal ? output.size() != input.size() + kRecordTagLength
            : input.size() < kRecordTagLength || output.size() != plainLength))
    return platform::StatusError(platform::kStatusInvalidParameter);
  platform::AesGcmKey key;
  if (const std::error_code status = key.Generate(keys.metadata)) return status;
  const std::array<std::uint8_t, platform::kGcmNonceLength> nonce{};
  if (seal)
    return key.Encrypt(input.data(), plainLength, output.data(), nonce.data(),
                       output.data() + plainLength, 0);
  const std::error_code status = key.Decrypt(input.data(), plainLength, output.data(), nonce.data(),
                                             input.data() + plainLength, 0);
  if (status) {
    platform::Cleanse(output.data(), output.size());
    return status == platform::StatusError(platform::kStatusAuthTagMismatch) ? DamagedFileError()
                                                                             : status;
  }
  return {};
}

}  // namespace

bool HasMagic(std::span<const std::uint8_t> start) {
  return start.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), start.begin());
}

FileKeys::~FileKeys() {
  platform::Cleanse(payload.data(), payload.size());
  platform::Cleanse(header.data(), header.size());
  platform::Cleanse(metadata.data(), metadata.size());
}

std::error_code DeriveFileKeys(std::span<const std::uint8_t> ikm, const FileNonce& fileNonce,
                               FileKeys* keys) {
  const std::string_view infos[] = {kPayloadInfo, kHeaderInfo, kMetadataInfo};
  const std::span<std::uint8_t> outs[] = {keys->payload, keys->header, keys->metadata};
  return platform::HkdfSha256(ikm, fileNonce, infos, outs);
}

std::error_code WriteHeader(const Header& header, const FileKeys& keys,
                            std::span<std::uint8_t, kHeaderLength> out) {
  std::fill(out.begin(), out.end(), 0);
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  out[kVersionAt] = kVersion;
  out[kKdfAt] = kKdfArgon2id;
  PutLittle(&out[kMemoryAt], header.cost.memoryKiB, 4);
  PutLittle(&out[kPassesAt], header.cost.passes, 4);
  PutLittle(&out[kLanesAt], header.cost.lanes, 4);
  std::copy(header.salt.begin(), header.salt.end(), &out[kSaltAt]);
  std::copy(header.fileNonce.begin(), header.fileNonce.end(), &out[kNonceAt]);
  PutLittle(&out[kRecordLengthAt], header.recordLength, 4);
  return platform::HmacSha256(keys.header, out.first(kHeaderBodyLength),
                              out.subspan(kHeaderBodyLength));
}

std::error_code ReadHeader(std::span<const std::uint8_t, kHeaderLength> bytes, Header* header) {
  if (!HasMagic(bytes) || bytes[kVersionAt] != kVersion || bytes[kKdfAt] != kKdfArgon2id)
    return platform::StatusError(platform::kStatusUnknownFormat);
  Header read;
  read.cost.memoryKiB = Get32(&bytes[kMemoryAt]);
  read.cost.passes = Get32(&bytes[kPassesAt]);
  read.cost.lanes = Get32(&bytes[kLanesAt]);
  if (read.cost.memoryKiB > kMostMemoryKiB || read.cost.passes > kMostPasses ||
      read.cost.lanes > kMostLanes)
    return platform::StatusError(platform::kStatusKdfCostRefused);
  if (read.cost.passes == 0 || read.cost.lanes == 0 ||
      read.cost.memoryKiB < kLeastMemoryPerLane * read.cost.lanes)
    return DamagedFileError();
  std::copy_n(&bytes[kSaltAt], kSaltLength, read.salt.begin());
  std::copy_n(&bytes[kNonceAt], kFileNonceLength, read.fileNonce.begin());
  read.recordLength = Get32(&bytes[kRecordLengthAt]);
  if (read.recordLength < kRecordFixedLength || read.recordLength > kLongestRecord)
    return DamagedFileError();
  *header = read;
  return {};
}

std::error_code CheckHeaderMac(std::span<const std::uint8_t, kHeaderLength> bytes,
                               const FileKeys& keys) {
  std::array<std::uint8_t, platform::kHmacSha256Length> mac{};
  if (const std::error_code status =
          platform::HmacSha256(keys.header, bytes.first(kHeaderBodyLength), mac))
    return status;
  return platform::EqualInConstantTime(mac, bytes.subspan(kHeaderBodyLength))
             ? std::error_code()
             : platform::StatusError(platform::kStatusAuthTagMismatch);
}

bool IsStorableName(std::string_view name) {
  return name.size() <= kLongestName && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::vector<std::uint8_t> EncodeRecord(const Metadata& metadata) {
  std::vector<std::uint8_t> record(kRecordFixedLength + metadata.name.size());
  // Floor division: a time before 1970 has nanoseconds in [0, 1e9) too.
  std::int64_t seconds = metadata.modifiedNs / kNanoseconds;
  std::int64_t nanoseconds = metadata.modifiedNs % kNanoseconds;
  if (nanoseconds < 0) {
    nanoseconds += kNanoseconds;
    --seconds;
  }
  PutLittle(&record[0], static_cast<std::uint64_t>(seconds), 8);
  PutLittle(&record[8], static_cast<std::uint64_t>(nanoseconds), 4);
  PutLittle(&record[12], metadata.mode, 4);
  PutLittle(&record[16], metadata.name.size(), 2);
  std::copy(metadata.name.begin(), metadata.name.end(), record.begin() + kRecordFixedLength);
  return record;
}

std::error_code DecodeRecord(std::span<const std::uint8_t> record, Metadata* metadata) {
  if (record.size() < kRecordFixedLength) return DamagedFileError();
  const auto seconds = static_cast<std::int64_t>(GetLittle(&record[0], 8));
  const std::uint32_t nanoseconds = Get32(&record[8]);
  const auto nameLength = static_cast<std::size_t>(GetLittle(&record[16], 2));
  // Times beyond what nanoseconds in 64 bits hold (the years 1678 to 2262)
  // are no writer's.
  constexpr std::int64_t kFurthestSeconds = INT64_MAX / kNanoseconds - 1;
  if (nanoseconds >= kNanoseconds || seconds > kFurthestSeconds || seconds < -kFurthestSeconds ||
      record.size() != kRecordFixedLength + nameLength)
    return DamagedFileError();
  const std::string_view name(reinterpret_cast<const char*>(record.data()) + kRecordFixedLength,
                              nameLength);
  if (!IsStorableName(name)) return DamagedFileError();
  metadata->name.assign(name);
  metadata->modifiedNs = seconds * kNanoseconds + nanoseconds;
  metadata->mode = Get32(&record[12]);
  return {};
}

std::error_code SealRecord(const FileKeys& keys, std::span<const std::uint8_t> plain,
                           std::span<std::uint8_t> sealed) {
  return RunRecordCipher(true, keys, plain, sealed);
}

std::error_code OpenRecord(const FileKeys& keys, std::span<const std::uint8_t> sealed,
                           std::span<std::uint8_t> plain) {
  return RunRecordCipher(false, keys, sealed, plain);
}

}  // namespace lwx2
