#include "platform/secret.h"

#include <openssl/crypto.h>

#include <new>
#include <utility>

namespace platform {

void Cleanse(void* buffer, std::size_t size) {
  if (buffer && size > 0) OPENSSL_cleanse(buffer, size);
}

SecretBuffer::SecretBuffer(std::size_t size)
    : m_data(size > 0 ? new std::uint8_t[size]() : nullptr), m_size(size) {}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void SecretBuffer::Release() {
  Cleanse(m_data, m_size);
  delete[] m_data;
  m_data = nullptr;
  m_size = 0;
}

}  // namespace platform
