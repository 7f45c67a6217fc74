// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/lwx_stream.h"

#include <algorithm>
#include <cstring>

namespace lwx {
namespace {

constexpr std::size_t kIndexBytes = kNonceLength - kNoncePrefixLength;  // 8
constexpr int kBitsPerByte = 8;

std::error_code OutOfTurn() { return platform::StatusError(platform::kStatusInvalidParameter); }

// Flags of the cipher call for block index of count: the first and the last
// block are complete calls, the blocks between them chain.
std::uint32_t BlockFlags(std::uint64_t index, std::uint64_t count) {
  return index == 0 || index + 1 == count ? 0 : platform::kChainCallsFlag;
}

void SetNonce(AuthenticatedCipherModeInfo& info, const std::uint8_t* prefix, std::uint64_t index) {
  std::memcpy(info.pbNonce.data(), prefix, kNoncePrefixLength);
  for (std::size_t i = 0; i < kIndexBytes; ++i)
    info.pbNonce[kNoncePrefixLength + i] = static_cast<std::uint8_t>(index >> (kBitsPerByte * i));
}

}  // namespace

std::error_code KeyFromPassword(std::u16string_view password, platform::SecretBuffer* key,
                                FailureSite* site) {
  // Little-endian whatever the machine: the key must not depend on it.
  platform::SecretBuffer bytes(2 * password.size());
  for (std::size_t i = 0; i < password.size(); ++i) {
    bytes.data()[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
    bytes.data()[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> kBitsPerByte);
  }
  platform::Sha256Hash hash;
  *key = platform::SecretBuffer(platform::kSha256DigestLength);
  std::error_code status = hash.Create();
  *site = FailureSite::CreateHash;
  if (!status) {
    status = hash.HashData(bytes.data(), bytes.size());
    *site = FailureSite::HashData;
  }
  if (!status) {
    status = hash.FinishHash(key->data(), key->size());
    *site = FailureSite::FinishHash;
  }
  if (status) key->Release();
  return status;
}

std::optional<Layout> Layout::ForPlain(std::uint64_t plainSize) {
  if (plainSize > kLargestPlainFile) return std::nullopt;
  Layout layout;
  layout.plainSize = plainSize;
  layout.multi = plainSize > BLOCK_SIZE;
  layout.blocks = plainSize == 0 ? 1 : (plainSize + BLOCK_SIZE - 1) / BLOCK_SIZE;
  layout.trailerLength = layout.multi ? kMultiBlockTrailer : kSingleBlockTrailer;
  return layout;
}

std::optional<Layout> Layout::ForEncrypted(std::uint64_t encryptedSize) {
  if (encryptedSize < kSingleBlockTrailer) return std::nullopt;
  // Read as two tags and one block, these sizes would leave the first tag
  // unchecked: bytes appended to a one-block file would pass.
  if (encryptedSize > kLargestSingleBlockFile && encryptedSize < kSmallestMultiBlockFile)
    return std::nullopt;
  const bool multi = encryptedSize > kLargestSingleBlockFile;
  return ForPlain(encryptedSize - (multi ? kMultiBlockTrailer : kSingleBlockTrailer));
}

std::size_t Layout::BlockLength(std::uint64_t index) const {
  if (index >= blocks) return 0;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(BLOCK_SIZE, plainSize - index * BLOCK_SIZE));
}

Sealer::Sealer(platform::AesGcmKey& key, const Layout& layout, const NoncePrefix& prefix)
    : m_key(key), m_layout(layout), m_prefix(prefix) {
  m_key.Reset();  // whatever an earlier file left unfinished
}

Sealer::~Sealer() {
  platform::Cleanse(&m_info, sizeof m_info);
  platform::Cleanse(m_firstTag.data(), m_firstTag.size());
}

std::error_code Sealer::SealBlock(std::span<const std::uint8_t> plain,
                                  std::span<std::uint8_t> sealed) {
  const std::uint64_t index = m_next;
  const std::size_t length = m_layout.BlockLength(index);
  if (index >= m_layout.blocks || plain.size() != length || sealed.size() != length)
    return OutOfTurn();
  SetNonce(m_info, m_prefix.data(), index);
  m_info.dwFlags = BlockFlags(index, m_layout.blocks);
  if (const std::error_code status =
          m_key.Encrypt(plain.data(), length, sealed.data(), m_info.pbNonce.data(),
                        m_info.pbTag.data(), m_info.dwFlags))
    return status;
  ++m_next;
  if (index == 0 && m_layout.multi) m_firstTag = m_info.pbTag;
  if (Done()) {
    std::uint8_t* out = m_trailer.data();
    std::memcpy(out, m_prefix.data(), kNoncePrefixLength);
    std::memcpy(out + kNoncePrefixLength, m_info.pbTag.data(), kTagLength);
    if (m_layout.multi)
      std::memcpy(out + kNoncePrefixLength + kTagLength, m_firstTag.data(), kTagLength);
  }
  return {};
}

std::span<const std::uint8_t> Sealer::TrailerBytes() const {
  if (!Done()) return {};
  return {m_trailer.data(), m_layout.trailerLength};
}

Opener::Opener(platform::AesGcmKey& key, const Layout& layout,
               std::span<const std::uint8_t> trailer)
    : m_key(key), m_layout(layout) {
  m_key.Reset();
  if (trailer.size() != layout.trailerLength) {
    m_next = m_layout.blocks;  // nothing to open
    return;
  }
  std::memcpy(m_prefix.data(), trailer.data(), kNoncePrefixLength);
  std::memcpy(m_finalTag.data(), trailer.data() + kNoncePrefixLength, kTagLength);
  if (m_layout.multi)
    std::memcpy(m_firstTag.data(), trailer.data() + kNoncePrefixLength + kTagLength, kTagLength);
}

Opener::~Opener() { platform::Cleanse(&m_info, sizeof m_info); }

std::error_code Opener::OpenBlock(std::span<const std::uint8_t> sealed,
                                  std::span<std::uint8_t> plain) {
  const std::uint64_t index = m_next;
  const std::size_t length = m_layout.BlockLength(index);
  if (index >= m_layout.blocks || sealed.size() != length || plain.size() != length)
    return OutOfTurn();
  SetNonce(m_info, m_prefix.data(), index);
  m_info.dwFlags = BlockFlags(index, m_layout.blocks);
  if (index + 1 == m_layout.blocks)
    m_info.pbTag = m_finalTag;
  else if (index == 0)
    m_info.pbTag = m_firstTag;
  if (const std::error_code status =
          m_key.Decrypt(sealed.data(), length, plain.data(), m_info.pbNonce.data(),
                        m_info.pbTag.data(), m_info.dwFlags)) {
    m_next = m_layout.blocks;  // a failed file opens no further
    return status;
  }
  ++m_next;
  return {};
}

std::error_code SealBuffer(platform::AesGcmKey& key, const NoncePrefix& prefix,
                           std::span<const std::uint8_t> plain, std::vector<std::uint8_t>* file) {
  const std::optional<Layout> layout = Layout::ForPlain(plain.size());
  if (!layout) return OutOfTurn();
  file->assign(layout->EncryptedSize(), 0);
  Sealer sealer(key, *layout, prefix);
  for (std::uint64_t index = 0, offset = 0; index < layout->blocks; ++index) {
    const std::size_t length = layout->BlockLength(index);
    if (const std::error_code status = sealer.SealBlock(plain.subspan(offset, length),
                                                        std::span(*file).subspan(offset, length)))
      return status;
    offset += length;
  }
  const auto trailer = sealer.TrailerBytes();
  std::copy(trailer.begin(), trailer.end(),
            file->begin() + static_cast<std::ptrdiff_t>(plain.size()));
  return {};
}

std::error_code OpenBuffer(platform::AesGcmKey& key, std::span<const std::uint8_t> file,
                           std::vector<std::uint8_t>* plain) {
  plain->clear();
  const std::optional<Layout> layout = Layout::ForEncrypted(file.size());
  if (!layout) return OutOfTurn();
  std::vector<std::uint8_t> opened(layout->plainSize);
  Opener opener(key, *layout, file.subspan(layout->plainSize));
  for (std::uint64_t index = 0, offset = 0; index < layout->blocks; ++index) {
    const std::size_t length = layout->BlockLength(index);
    if (const std::error_code status = opener.OpenBlock(
            file.subspan(offset, length), std::span(opened).subspan(offset, length))) {
      platform::Cleanse(opened.data(), opened.size());
      return status;
    }
    offset += length;
  }
  *plain = std::move(opened);
  return {};
}

}  // namespace lwx
