// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace platform {
namespace {

// OpenSSL set up once for the process, without reading the system's
// configuration file: it would cost every call of the command line more
// than hashing a small file does, and nothing in it changes the three
// primitives used here. SHA-256 and AES-256-GCM are looked up once, not
// once per file.
struct Algorithms {
  EVP_MD* sha256 = nullptr;
  EVP_CIPHER* aes256Gcm = nullptr;
};

const Algorithms& Crypto() {
  static const Algorithms algorithms = [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    Algorithms found;
    found.sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    found.aes256Gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return found;
  }();
  return algorithms;
}

}  // namespace

std::error_code Sha256Hash::Create() {
  Destroy();
  const EVP_MD* sha256 = Crypto().sha256;
  if (!sha256) return Unsuccessful();
  m_ctx = EVP_MD_CTX_new();
  if (!m_ctx) return StatusError(kStatusNoMemory);
  if (EVP_DigestInit_ex2(m_ctx, sha256, nullptr) != 1) {
    Destroy();
    return Unsuccessful();
  }
  return {};
}

std::error_code Sha256Hash::HashData(const void* data, std::size_t size) {
  if (!m_ctx) return StatusError(kStatusInvalidParameter);
  return EVP_DigestUpdate(m_ctx, data, size) == 1 ? std::error_code() : Unsuccessful();
}

std::error_code Sha256Hash::FinishHash(std::uint8_t* digest, std::size_t size) {
  if (!m_ctx) return StatusError(kStatusInvalidParameter);
  if (size != kSha256DigestLength) return StatusError(kStatusInvalidBufferSize);
  unsigned int written = 0;
  return EVP_DigestFinal_ex(m_ctx, digest, &written) == 1 ? std::error_code() : Unsuccessful();
}

bool Sha256Hash::Destroy() {
  if (!m_ctx) return false;
  EVP_MD_CTX_free(m_ctx);  // cleanses the hash state
  m_ctx = nullptr;
  return true;
}

std::error_code AesGcmKey::Generate(std::span<const std::uint8_t> secret) {
  Destroy();
  if (secret.size() != kAes256KeyLength) return StatusError(kStatusInvalidParameter);
  const EVP_CIPHER* aes256Gcm = Crypto().aes256Gcm;
  if (!aes256Gcm) return Unsuccessful();
  m_ctx = EVP_CIPHER_CTX_new();
  if (!m_ctx) return StatusError(kStatusNoMemory);
  if (EVP_CipherInit_ex2(m_ctx, aes256Gcm, secret.data(), nullptr, 1, nullptr) != 1) {
    Destroy();
    return Unsuccessful();
  }
  return {};
}

std::error_code AesGcmKey::Encrypt(const std::uint8_t* input, std::size_t size,
                                   std::uint8_t* output, const std::uint8_t* nonce,
                                   std::uint8_t* tag, std::uint32_t flags) {
  return Run(true, input, size, output, nonce, tag, flags);
}

std::error_code AesGcmKey::Decrypt(const std::uint8_t* input, std::size_t size,
                                   std::uint8_t* output, const std::uint8_t* nonce,
                                   const std::uint8_t* tag, std::uint32_t flags) {
  return Run(false, input, size, output, nonce, const_cast<std::uint8_t*>(tag), flags);
}

std::error_code AesGcmKey::Run(bool encrypt, const std::uint8_t* input, std::size_t size,
                               std::uint8_t* output, const std::uint8_t* nonce, std::uint8_t* tag,
                               std::uint32_t flags) {
  if (!m_ctx || size > INT_MAX || (flags & ~kChainCallsFlag) != 0)
    return StatusError(kStatusInvalidParameter);
  const bool chain = (flags & kChainCallsFlag) != 0;

  if (!m_streaming) {
    // The key schedule stays; only the nonce and the direction are set anew.
    if (EVP_CipherInit_ex2(m_ctx, nullptr, nullptr, nonce, encrypt ? 1 : 0, nullptr) != 1)
      return Unsuccessful();
    m_streaming = true;
  }

  int produced = 0;
  if (size > 0 && EVP_CipherUpdate(m_ctx, output, &produced, input, static_cast<int>(size)) != 1) {
    m_streaming = false;
    return StatusError(kStatusInvalidParameter);  // the stream grew past what GCM allows
  }
  if (chain) return {};

  m_streaming = false;
  if (!encrypt &&
      EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagLength), tag) != 1)
    return Unsuccessful();
  int tail = 0;
  if (EVP_CipherFinal_ex(m_ctx, output + produced, &tail) != 1)
    return encrypt ? Unsuccessful() : StatusError(kStatusAuthTagMismatch);
  if (encrypt &&
      EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagLength), tag) != 1)
    return Unsuccessful();
  return {};
}

bool AesGcmKey::Destroy() {
  if (!m_ctx) return false;
  EVP_CIPHER_CTX_free(m_ctx);  // cleanses the key schedule
  m_ctx = nullptr;
  m_streaming = false;
  return true;
}

std::error_code GenRandom(void* buffer, std::size_t size) {
  Crypto();
  if (size > INT_MAX) return StatusError(kStatusInvalidParameter);
  return RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(size)) == 1
             ? std::error_code()
             : Unsuccessful();
}

}  // namespace platform
