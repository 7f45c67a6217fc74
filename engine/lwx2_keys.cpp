// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/lwx2_keys.h"

#include <algorithm>

#include "platform/error.h"

namespace lwx2 {
namespace {

constexpr std::uint32_t kHighSurrogate = 0xD800, kLowSurrogate = 0xDC00, kSurrogateEnd = 0xE000,
                        kSurrogateBase = 0x10000;
constexpr unsigned kSurrogateBits = 10;
constexpr std::uint32_t kLowBits = 0x3FF;

// Calls put with each code point of the UTF-16 text; a lone surrogate is a
// code point of its own.
template <typename Put>
void ForEachCodePoint(std::u16string_view text, Put put) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t unit = text[i];
    if (unit >= kHighSurrogate && unit < kLowSurrogate && i + 1 < text.size() &&
        text[i + 1] >= kLowSurrogate && text[i + 1] < kSurrogateEnd) {
      put(kSurrogateBase + ((unit - kHighSurrogate) << kSurrogateBits) +
          (text[i + 1] - kLowSurrogate));
      ++i;
    } else {
      put(unit);
    }
  }
}

std::size_t Utf8Length(std::uint32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < kSurrogateBase ? 3 : 4;
}

}  // namespace

platform::SecretBuffer Utf8Password(std::u16string_view password) {
  std::size_t length = 0;
  ForEachCodePoint(password, [&](std::uint32_t code) { length += Utf8Length(code); });
  platform::SecretBuffer bytes(length);
  std::uint8_t* out = bytes.data();
  ForEachCodePoint(password, [&](std::uint32_t code) {
    const std::size_t size = Utf8Length(code);
    static constexpr std::uint8_t kLead[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    for (std::size_t k = size; k-- > 1;) {
      out[k] = static_cast<std::uint8_t>(0x80 | (code & 0x3F));
      code >>= 6;
    }
    out[0] = static_cast<std::uint8_t>(kLead[size] | code);
    out += size;
  });
  return bytes;
}

std::error_code DeriveIkm(std::span<const std::uint8_t> password, const Salt& salt,
                          const KdfCost& cost, platform::SecretBuffer* ikm) {
  *ikm = platform::SecretBuffer(kKeyLength);
  const std::error_code status = platform::Argon2id(password, salt, cost, ikm->bytes());
  if (status) ikm->Release();
  return status;
}

KeyRing::KeyRing(std::u16string_view password) : m_password(Utf8Password(password)) {}

std::error_code KeyRing::KeysForWriting(const KdfCost& cost, const FileNonce& fileNonce, Salt* salt,
                                        FileKeys* keys, FailureSite* function) {
  std::lock_guard lock(m_mutex);
  if (!m_writing || m_writing->cost != cost) {
    Derived derived;
    derived.cost = cost;
    *function = FailureSite::GenRandom;
    if (const std::error_code status = platform::GenRandom(derived.salt.data(), kSaltLength))
      return status;
    *function = FailureSite::DerivePasswordKey;
    // Without a password it can no longer be done: the ring was told to forget it.
    if (!m_hasPassword) return platform::StatusError(platform::kStatusInvalidParameter);
    if (const std::error_code status =
            DeriveIkm(m_password.bytes(), derived.salt, cost, &derived.ikm))
      return status;
    ++m_derivations;
    m_writing = std::move(derived);
    // Every further file of the operation uses this key material.
    m_password.Release();
    m_hasPassword = false;
  }
  *salt = m_writing->salt;
  *function = FailureSite::DeriveFileKey;
  return DeriveFileKeys(m_writing->ikm.bytes(), fileNonce, keys);
}

std::error_code KeyRing::Find(const KdfCost& cost, const Salt& salt, const Derived** found,
                              FailureSite* function) {
  ++m_uses;
  // A file this operation wrote opens with what it was written with.
  if (m_writing && m_writing->cost == cost && m_writing->salt == salt) {
    *found = &*m_writing;
    return {};
  }
  for (Derived& derived : m_reading) {
    if (derived.cost == cost && derived.salt == salt) {
      derived.lastUse = m_uses;
      *found = &derived;
      return {};
    }
  }
  *function = FailureSite::DerivePasswordKey;
  if (!m_hasPassword) return platform::StatusError(platform::kStatusInvalidParameter);
  Derived derived;
  derived.cost = cost;
  derived.salt = salt;
  derived.lastUse = m_uses;
  if (const std::error_code status = DeriveIkm(m_password.bytes(), salt, cost, &derived.ikm))
    return status;
  ++m_derivations;
  if (m_reading.size() == kCachedDerivations) {
    // The one unused the longest makes room.
    const auto oldest =
        std::min_element(m_reading.begin(), m_reading.end(),
                         [](const Derived& a, const Derived& b) { return a.lastUse < b.lastUse; });
    m_reading.erase(oldest);
  }
  m_reading.push_back(std::move(derived));
  *found = &m_reading.back();
  return {};
}

std::error_code KeyRing::KeysForReading(const Header& header, FileKeys* keys,
                                        FailureSite* function) {
  std::lock_guard lock(m_mutex);
  const Derived* found = nullptr;
  if (const std::error_code status = Find(header.cost, header.salt, &found, function))
    return status;
  *function = FailureSite::DeriveFileKey;
  return DeriveFileKeys(found->ikm.bytes(), header.fileNonce, keys);
}

void KeyRing::ForgetPassword() {
  std::lock_guard lock(m_mutex);
  m_password.Release();
  m_hasPassword = false;
}

int KeyRing::Derivations() const {
  std::lock_guard lock(m_mutex);
  return m_derivations;
}

}  // namespace lwx2
