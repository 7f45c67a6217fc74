#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace platform {

Status Sha256Hash::Create() {
  Destroy();
  m_ctx = EVP_MD_CTX_new();
  if (!m_ctx) return kStatusNoMemory;
  if (EVP_DigestInit_ex2(m_ctx, EVP_sha256(), nullptr) != 1) {
    Destroy();
    return kStatusUnsuccessful;
  }
  return kStatusSuccess;
}

Status Sha256Hash::HashData(const void* data, std::size_t size) {
  if (!m_ctx) return kStatusInvalidParameter;
  return EVP_DigestUpdate(m_ctx, data, size) == 1 ? kStatusSuccess : kStatusUnsuccessful;
}

Status Sha256Hash::FinishHash(std::uint8_t* digest, std::size_t size) {
  if (!m_ctx) return kStatusInvalidParameter;
  if (size != kSha256DigestLength) return kStatusInvalidBufferSize;
  unsigned int written = 0;
  return EVP_DigestFinal_ex(m_ctx, digest, &written) == 1 ? kStatusSuccess : kStatusUnsuccessful;
}

bool Sha256Hash::Destroy() {
  if (!m_ctx) return false;
  EVP_MD_CTX_free(m_ctx);  // cleanses the hash state
  m_ctx = nullptr;
  return true;
}

Status AesGcmKey::Generate(const std::uint8_t* secret, std::size_t size) {
  Destroy();
  if (size != 32) return kStatusInvalidParameter;
  m_ctx = EVP_CIPHER_CTX_new();
  if (!m_ctx) return kStatusNoMemory;
  if (EVP_CipherInit_ex2(m_ctx, EVP_aes_256_gcm(), secret, nullptr, 1, nullptr) != 1) {
    Destroy();
    return kStatusUnsuccessful;
  }
  return kStatusSuccess;
}

Status AesGcmKey::Encrypt(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                          const std::uint8_t* nonce, std::uint8_t* tag, std::uint32_t flags) {
  return Run(true, input, size, output, nonce, tag, flags);
}

Status AesGcmKey::Decrypt(const std::uint8_t* input, std::size_t size, std::uint8_t* output,
                          const std::uint8_t* nonce, const std::uint8_t* tag, std::uint32_t flags) {
  return Run(false, input, size, output, nonce, const_cast<std::uint8_t*>(tag), flags);
}

Status AesGcmKey::Run(bool encrypt, const std::uint8_t* input, std::size_t size,
                      std::uint8_t* output, const std::uint8_t* nonce, std::uint8_t* tag,
                      std::uint32_t flags) {
  if (!m_ctx || size > INT_MAX || (flags & ~kChainCallsFlag) != 0) return kStatusInvalidParameter;
  const bool chain = (flags & kChainCallsFlag) != 0;

  if (!m_streaming) {
    // The key schedule stays; only the nonce and the direction are set anew.
    if (EVP_CipherInit_ex2(m_ctx, nullptr, nullptr, nonce, encrypt ? 1 : 0, nullptr) != 1)
      return kStatusUnsuccessful;
    m_streaming = true;
  }

  int produced = 0;
  if (size > 0 &&
      EVP_CipherUpdate(m_ctx, output, &produced, input, static_cast<int>(size)) != 1) {
    m_streaming = false;
    return kStatusInvalidParameter;  // the stream grew past what GCM allows
  }
  if (chain) return kStatusSuccess;

  m_streaming = false;
  if (!encrypt &&
      EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagLength), tag) != 1)
    return kStatusUnsuccessful;
  int tail = 0;
  if (EVP_CipherFinal_ex(m_ctx, output + produced, &tail) != 1)
    return encrypt ? kStatusUnsuccessful : kStatusAuthTagMismatch;
  if (encrypt &&
      EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagLength), tag) != 1)
    return kStatusUnsuccessful;
  return kStatusSuccess;
}

bool AesGcmKey::Destroy() {
  if (!m_ctx) return false;
  EVP_CIPHER_CTX_free(m_ctx);  // cleanses the key schedule
  m_ctx = nullptr;
  m_streaming = false;
  return true;
}

Status GenRandom(void* buffer, std::size_t size) {
  if (size > INT_MAX) return kStatusInvalidParameter;
  return RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(size)) == 1
             ? kStatusSuccess
             : kStatusUnsuccessful;
}

void Cleanse(void* buffer, std::size_t size) { OPENSSL_cleanse(buffer, size); }

}  // namespace platform
