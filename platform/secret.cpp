// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secret.h"

#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace platform {
namespace {

std::atomic<CleanseObserver> g_cleanseObserver{nullptr};

std::size_t PageSize() {
  static const std::size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    constexpr std::size_t kUsualPage = 4096;
    return size > 0 ? static_cast<std::size_t>(size) : kUsualPage;
  }();
  return page;
}

std::size_t RoundToPages(std::size_t size) {
  const std::size_t page = PageSize();
  return (size + page - 1) / page * page;
}

}  // namespace

void Cleanse(void* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  OPENSSL_cleanse(buffer, size);
  if (const CleanseObserver observer = g_cleanseObserver.load(std::memory_order_acquire))
    observer(buffer, size);
}

void CleanseFast(void* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  // A plain memset the compiler may not drop; OPENSSL_cleanse stores a
  // byte at a time, which shows on a batch of files.
  explicit_bzero(buffer, size);
  if (const CleanseObserver observer = g_cleanseObserver.load(std::memory_order_acquire))
    observer(buffer, size);
}

void SetCleanseObserver(CleanseObserver observer) {
  g_cleanseObserver.store(observer, std::memory_order_release);
}

void* AllocateSecretMemory(std::size_t size) {
  if (size == 0) size = 1;
  const std::size_t length = RoundToPages(size);
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  // Both are wishes: past RLIMIT_MEMLOCK the memory stays unlocked, and a
  // kernel without MADV_DONTDUMP still has the process marked non-dumpable.
  mlock(memory, length);
  madvise(memory, length, MADV_DONTDUMP);
  return memory;
}

void FreeSecretMemory(void* memory, std::size_t size) {
  if (!memory) return;
  if (size == 0) size = 1;
  const std::size_t length = RoundToPages(size);
  Cleanse(memory, length);
  munlock(memory, length);
  munmap(memory, length);
}

SecretBuffer::SecretBuffer(std::size_t size) : m_size(size) {
  if (size == 0) return;
  m_data = static_cast<std::uint8_t*>(AllocateSecretMemory(size));
  if (!m_data) {
    m_size = 0;
    throw std::bad_alloc();
  }
}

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
  FreeSecretMemory(m_data, m_size);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace platform
