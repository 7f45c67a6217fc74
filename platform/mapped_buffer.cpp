// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mapped_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/secret.h"

namespace platform {

MappedBuffer::~MappedBuffer() {
  Wipe();
  if (m_data) munmap(m_data, m_size);
}

std::error_code MappedBuffer::Reserve(std::size_t size) {
  if (size <= m_size) return {};
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return ErrnoError(ENOMEM);
  madvise(mapped, size, MADV_DONTDUMP);
  Wipe();
  if (m_data) munmap(m_data, m_size);
  m_data = static_cast<std::uint8_t*>(mapped);
  m_size = size;
  return {};
}

std::uint8_t* MappedBuffer::Use(std::size_t size) {
  m_used = std::max(m_used, std::min(size, m_size));
  return m_data;
}

void MappedBuffer::Wipe() {
  // A memset the compiler may not drop, at memory speed.
  if (m_data && m_used > 0) CleanseFast(m_data, m_used);
  m_used = 0;
}

}  // namespace platform
