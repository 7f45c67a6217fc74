// SPDX-License-Identifier: GPL-3.0-or-later
// Working memory for file contents that serves every file of an operation:
// mapped once, its pages faulted in only as far as a file needs them, left
// out of core dumps, and wiped after each file as far as it was used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <system_error>

namespace platform {

class MappedBuffer {
 public:
  MappedBuffer() = default;
  ~MappedBuffer();
  MappedBuffer(const MappedBuffer&) = delete;
  MappedBuffer& operator=(const MappedBuffer&) = delete;

  // Maps size bytes, unless at least that many are mapped already (ENOMEM
  // when none can be had).
  std::error_code Reserve(std::size_t size);
  // Remembers the first size bytes as used (holding file contents) until
  // the next Wipe().
  std::uint8_t* Use(std::size_t size);
  std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  // Overwrites what was used; the mapping stays.
  void Wipe();

 private:
  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_used = 0;
};

}  // namespace platform
