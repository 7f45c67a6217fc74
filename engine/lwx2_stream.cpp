// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/lwx2_stream.h"

#include <algorithm>
#include <climits>

#include "platform/error.h"
#include "platform/secret.h"

namespace lwx2 {
namespace {

constexpr std::size_t kCounterBytes = platform::kGcmNonceLength - 1;  // 11

std::error_code Misused() { return platform::StatusError(platform::kStatusInvalidParameter); }

}  // namespace

ChunkNonce NonceOfChunk(std::uint64_t index, bool last) {
  ChunkNonce nonce{};
  // Big-endian: the index's eight bytes end the counter, three zeros lead it.
  for (std::size_t i = 0; i < sizeof index; ++i)
    nonce[kCounterBytes - 1 - i] = static_cast<std::uint8_t>(index >> (CHAR_BIT * i));
  nonce[kCounterBytes] = last ? 1 : 0;
  return nonce;
}

PayloadLayout PayloadLayout::ForPlain(std::uint64_t plainSize) {
  PayloadLayout layout;
  layout.plainSize = plainSize;
  layout.chunks = plainSize == 0 ? 1 : (plainSize + kChunkSize - 1) / kChunkSize;
  return layout;
}

std::optional<PayloadLayout> PayloadLayout::ForSealed(std::uint64_t sealedSize) {
  const std::uint64_t full = sealedSize / kSealedChunkSize;
  const std::uint64_t rest = sealedSize % kSealedChunkSize;
  if (rest == 0 && full > 0) return ForPlain(full * kChunkSize);
  // A last chunk shorter than its tag, or an empty one after others: cut.
  if (rest < kChunkTagLength || (rest == kChunkTagLength && full > 0)) return std::nullopt;
  return ForPlain(full * kChunkSize + (rest - kChunkTagLength));
}

std::size_t PayloadLayout::ChunkLength(std::uint64_t index) const {
  if (index >= chunks) return 0;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(kChunkSize, plainSize - index * kChunkSize));
}

std::error_code SealChunk(platform::AesGcmKey& key, std::uint64_t index, bool last,
                          std::span<const std::uint8_t> plain, std::span<std::uint8_t> sealed) {
  if (plain.size() > kChunkSize || sealed.size() != plain.size() + kChunkTagLength)
    return Misused();
  const ChunkNonce nonce = NonceOfChunk(index, last);
  return key.Encrypt(plain.data(), plain.size(), sealed.data(), nonce.data(),
                     sealed.data() + plain.size(), 0);
}

std::error_code OpenChunk(platform::AesGcmKey& key, std::uint64_t index, bool last,
                          std::span<const std::uint8_t> sealed, std::span<std::uint8_t> plain) {
  if (sealed.size() < kChunkTagLength || sealed.size() > kSealedChunkSize ||
      plain.size() != sealed.size() - kChunkTagLength)
    return Misused();
  const ChunkNonce nonce = NonceOfChunk(index, last);
  const std::error_code status = key.Decrypt(sealed.data(), plain.size(), plain.data(),
                                             nonce.data(), sealed.data() + plain.size(), 0);
  if (status) platform::Cleanse(plain.data(), plain.size());
  return status;
}

std::error_code SealBuffer(std::span<const std::uint8_t> ikm, const Header& header,
                           const Metadata& metadata, std::span<const std::uint8_t> plain,
                           std::vector<std::uint8_t>* file) {
  if (!IsStorableName(metadata.name)) return Misused();
  FileKeys keys;
  if (const std::error_code status = DeriveFileKeys(ikm, header.fileNonce, &keys)) return status;
  const std::vector<std::uint8_t> record = EncodeRecord(metadata);
  Header written = header;
  written.recordLength = static_cast<std::uint32_t>(record.size());
  const PayloadLayout layout = PayloadLayout::ForPlain(plain.size());
  const std::size_t prefix = kHeaderLength + record.size() + kRecordTagLength;
  file->assign(prefix + layout.SealedSize(), 0);
  const std::span<std::uint8_t> out(*file);
  if (const std::error_code status = WriteHeader(written, keys, out.first<kHeaderLength>()))
    return status;
  if (const std::error_code status =
          SealRecord(keys, record, out.subspan(kHeaderLength, record.size() + kRecordTagLength)))
    return status;
  platform::AesGcmKey key;
  if (const std::error_code status = key.Generate(keys.payload)) return status;
  for (std::uint64_t index = 0; index < layout.chunks; ++index) {
    const std::size_t length = layout.ChunkLength(index);
    if (const std::error_code status =
            SealChunk(key, index, layout.IsLast(index), plain.subspan(index * kChunkSize, length),
                      out.subspan(prefix + index * kSealedChunkSize, length + kChunkTagLength)))
      return status;
  }
  return {};
}

std::error_code ReadBufferHeader(std::span<const std::uint8_t> file, Header* header) {
  if (!HasMagic(file)) return platform::StatusError(platform::kStatusUnknownFormat);
  if (file.size() < kHeaderLength) return DamagedFileError();
  return ReadHeader(file.first<kHeaderLength>(), header);
}

std::error_code OpenBuffer(std::span<const std::uint8_t> ikm, std::span<const std::uint8_t> file,
                           Metadata* metadata, std::vector<std::uint8_t>* plain) {
  plain->clear();
  Header header;
  if (const std::error_code status = ReadBufferHeader(file, &header)) return status;
  FileKeys keys;
  if (const std::error_code status = DeriveFileKeys(ikm, header.fileNonce, &keys)) return status;
  if (const std::error_code status = CheckHeaderMac(file.first<kHeaderLength>(), keys))
    return status;
  const std::size_t prefix = kHeaderLength + header.recordLength + kRecordTagLength;
  if (file.size() < prefix) return DamagedFileError();
  std::vector<std::uint8_t> record(header.recordLength);
  if (const std::error_code status =
          OpenRecord(keys, file.subspan(kHeaderLength, prefix - kHeaderLength), record))
    return status;
  Metadata stored;
  if (const std::error_code status = DecodeRecord(record, &stored)) return status;
  const std::optional<PayloadLayout> layout = PayloadLayout::ForSealed(file.size() - prefix);
  if (!layout) return DamagedFileError();
  std::vector<std::uint8_t> opened(layout->plainSize);
  platform::AesGcmKey key;
  if (const std::error_code status = key.Generate(keys.payload)) return status;
  for (std::uint64_t index = 0; index < layout->chunks; ++index) {
    const std::size_t length = layout->ChunkLength(index);
    if (const std::error_code status =
            OpenChunk(key, index, layout->IsLast(index),
                      file.subspan(prefix + index * kSealedChunkSize, length + kChunkTagLength),
                      std::span(opened).subspan(index * kChunkSize, length))) {
      platform::Cleanse(opened.data(), opened.size());
      // The header matched: the password is right, the file is not.
      return status == platform::StatusError(platform::kStatusAuthTagMismatch) ? DamagedFileError()
                                                                               : status;
    }
  }
  *metadata = std::move(stored);
  *plain = std::move(opened);
  return {};
}

}  // namespace lwx2
