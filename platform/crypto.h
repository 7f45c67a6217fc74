// SPDX-License-Identifier: GPL-3.0-or-later
// Hash, cipher and random primitives over OpenSSL 3. Every call returns a
// status code (StatusCategory); failures never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>

#include "platform/error.h"
#include "platform/secret.h"

typedef struct evp_md_ctx_st EVP_MD_CTX;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace platform {

constexpr std::size_t kSha256DigestLength = 32;
constexpr std::size_t kAes256KeyLength = 32;
constexpr std::size_t kGcmNonceLength = 12;
constexpr std::size_t kGcmTagLength = 16;

// Asks a cipher call to continue (or start) a GCM stream instead of running
// one complete encryption.
constexpr std::uint32_t kChainCallsFlag = 0x00000001;

// The longest GCM stream: 2^32 - 2 AES blocks.
constexpr std::uint64_t kMaxGcmStreamBytes = (std::uint64_t{1} << 36) - 32;

class Sha256Hash {
 public:
  Sha256Hash() = default;
  ~Sha256Hash() { Destroy(); }
  Sha256Hash(const Sha256Hash&) = delete;
  Sha256Hash& operator=(const Sha256Hash&) = delete;

  std::error_code Create();
  std::error_code HashData(const void* data, std::size_t size);
  // digest must hold kSha256DigestLength bytes. The hash cannot take more data afterwards.
  std::error_code FinishHash(std::uint8_t* digest, std::size_t size);
  // Returns false when there was nothing to destroy.
  bool Destroy();
  bool IsOpen() const { return m_ctx != nullptr; }

 private:
  EVP_MD_CTX* m_ctx = nullptr;
};

// An AES-256 key in Galois/Counter Mode.
//
// A call with flags 0 outside a stream is one complete GCM operation under
// its nonce. A call with kChainCallsFlag starts a stream under its nonce if
// none is running, or continues the running one (its nonce is then not
// used). A call with flags 0 while a stream runs continues and ends it; the
// tag is that of the whole stream, so every byte of the stream is covered.
// Input and output may be the same memory.
class AesGcmKey {
 public:
  AesGcmKey() = default;
  ~AesGcmKey() { Destroy(); }
  AesGcmKey(const AesGcmKey&) = delete;
  AesGcmKey& operator=(const AesGcmKey&) = delete;

  std::error_code Generate(std::span<const std::uint8_t> secret);
  // tag receives the tag when the call completes an encryption.
  std::error_code Encrypt(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                          const std::uint8_t* nonce, std::uint8_t* tag, std::uint32_t flags);
  // tag is the expected tag, checked when the call completes a decryption;
  // a mismatch gives kStatusAuthTagMismatch.
  std::error_code Decrypt(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                          const std::uint8_t* nonce, const std::uint8_t* tag, std::uint32_t flags);
  bool Destroy();
  bool IsOpen() const { return m_ctx != nullptr; }
  // Drops a stream left unfinished, so that the next call starts afresh.
  void Reset() { m_streaming = false; }

 private:
  std::error_code Run(bool encrypt, const std::uint8_t* input, std::size_t size,
                      std::uint8_t* output, const std::uint8_t* nonce, std::uint8_t* tag,
                      std::uint32_t flags);

  EVP_CIPHER_CTX* m_ctx = nullptr;
  bool m_streaming = false;
};

// Bytes from the system's cryptographically secure random source.
std::error_code GenRandom(void* buffer, std::size_t size);

}  // namespace platform
