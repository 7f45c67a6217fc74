// SPDX-License-Identifier: GPL-3.0-or-later
// Memory for secrets (passwords, keys): pages of their own, locked in memory
// where the limits allow (never written to swap), left out of core dumps,
// and wiped when they are let go, so that no copy outlives its use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>

namespace platform {

// Overwrites memory that held a secret, in a way the compiler keeps.
void Cleanse(void* buffer, std::size_t size);
// The same at memory speed, for large buffers wiped after every file.
void CleanseFast(void* buffer, std::size_t size);

// For tests: called by Cleanse and CleanseFast, on the cleansing thread, right after it
// has overwritten buffer; nullptr: nobody watches.
using CleanseObserver = void (*)(const void* buffer, std::size_t size);
void SetCleanseObserver(CleanseObserver observer);

// Zero-filled pages for size bytes, locked (if the limits allow) and left
// out of core dumps; nullptr when none can be had.
void* AllocateSecretMemory(std::size_t size);
// Wipes and gives back what AllocateSecretMemory gave for size bytes.
void FreeSecretMemory(void* memory, std::size_t size);

// A fixed-size, zero-filled block of bytes in secret memory, wiped on
// destruction.
class SecretBuffer {
 public:
  SecretBuffer() = default;
  // Throws std::bad_alloc when no memory can be had.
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

// An allocator of secret memory, for strings that hold a password.
template <typename T>
struct SecretAllocator {
  using value_type = T;
  SecretAllocator() = default;
  template <typename U>
  SecretAllocator(const SecretAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    void* memory = AllocateSecretMemory(count * sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    FreeSecretMemory(memory, count * sizeof(T));
  }
  template <typename U>
  bool operator==(const SecretAllocator<U>&) const noexcept {
    return true;
  }
};

// Strings in secret memory. A short string keeps its characters inside the
// object itself; reserve() beyond that (kSecretStringReserve) first, so
// that every character lives in secret memory.
using SecretString = std::basic_string<char, std::char_traits<char>, SecretAllocator<char>>;
using SecretU16String =
    std::basic_string<char16_t, std::char_traits<char16_t>, SecretAllocator<char16_t>>;
inline constexpr std::size_t kSecretStringReserve = 32;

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
