// Memory for secrets (passwords, keys): wiped when it is let go, so that no
// copy outlives its use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Overwrites memory that held a secret, in a way the compiler keeps.
void Cleanse(void* buffer, std::size_t size);

// A fixed-size, zero-filled block of bytes that is wiped on destruction.
class SecretBuffer {
 public:
  SecretBuffer() = default;
  explicit SecretBuffer(std::size_t size);
  ~SecretBuffer() { Release(); }
  SecretBuffer(SecretBuffer&& other) noexcept;
  SecretBuffer& operator=(SecretBuffer&& other) noexcept;
  SecretBuffer(const SecretBuffer&) = delete;
  SecretBuffer& operator=(const SecretBuffer&) = delete;

  std::uint8_t* data() { return m_data; }
  const std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::span<std::uint8_t> bytes() { return {m_data, m_size}; }
  std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }

  // Overwrites the contents with zeros; the buffer keeps its size.
  void Wipe() { Cleanse(m_data, m_size); }
  // Wipes and frees the memory; the buffer is empty afterwards.
  void Release();

 private:
  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};

// Wipes an object that held a secret when it goes out of scope.
template <typename T>
class CleanseOnExit {
 public:
  explicit CleanseOnExit(T& object) : m_object(object) {}
  ~CleanseOnExit() { Cleanse(&m_object, sizeof m_object); }
  CleanseOnExit(const CleanseOnExit&) = delete;
  CleanseOnExit& operator=(const CleanseOnExit&) = delete;

 private:
  T& m_object;
};

}  // namespace platform
