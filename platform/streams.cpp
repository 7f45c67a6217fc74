#include "platform/streams.h"

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/secret.h"

namespace platform {

void StreamRing::WipeSlots() {
  for (Slot& slot : m_slots) {
    Cleanse(slot.data.data(), slot.used);
    slot.used = 0;
  }
}

std::error_code SequentialReader::Start(const FileDescriptor& file, std::int64_t offset,
                                        std::int64_t length) {
  Stop();
  m_file = &file;
  m_offset = offset;
  m_length = length;
  m_consumeSlot = m_consumed = 0;
  m_stopping = false;
  m_error.clear();
  try {
    for (Slot& slot : m_slots) {
      slot.data.resize(kStreamChunk);
      slot.length = 0;
      slot.full = false;
    }
    m_thread = std::thread(&SequentialReader::Run, this);
  } catch (...) {
    return ErrnoError(ENOMEM);
  }
  return {};
}

void SequentialReader::Run() {
  std::int64_t position = 0;
  for (std::size_t index = 0; position < m_length; index = (index + 1) % kSlots) {
    Slot& slot = m_slots[index];
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return m_stopping || !slot.full; });
      if (m_stopping) return;
    }
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::int64_t>(kStreamChunk, m_length - position));
    const std::error_code error = ReadAt(*m_file, slot.data.data(), length, m_offset + position);
    std::lock_guard lock(m_mutex);
    if (error) {
      m_error = error;
      m_changed.notify_all();
      return;
    }
    slot.length = length;
    slot.used = std::max(slot.used, length);
    slot.full = true;
    position += static_cast<std::int64_t>(length);
    m_changed.notify_all();
  }
}

std::error_code SequentialReader::Next(std::size_t size, const std::uint8_t** data) {
  std::unique_lock lock(m_mutex);
  Slot* slot = &m_slots[m_consumeSlot];
  if (slot->full && m_consumed == slot->length) {
    slot->full = false;
    m_consumeSlot = (m_consumeSlot + 1) % kSlots;
    m_consumed = 0;
    m_changed.notify_all();
    slot = &m_slots[m_consumeSlot];
  }
  m_changed.wait(lock, [&] { return slot->full || m_error; });
  if (!slot->full) return m_error;
  if (m_consumed + size > slot->length) return ErrnoError(EINVAL);
  *data = slot->data.data() + m_consumed;
  m_consumed += size;
  return {};
}

void SequentialReader::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
  }
  if (m_thread.joinable()) m_thread.join();
  WipeSlots();
}

std::error_code SequentialWriter::Start(const FileDescriptor& file) {
  Stop();
  m_file = &file;
  m_produceSlot = 0;
  m_written = 0;
  m_stopping = false;
  m_error.clear();
  try {
    for (Slot& slot : m_slots) {
      slot.data.resize(kStreamChunk);
      slot.length = 0;
      slot.full = false;
    }
    m_thread = std::thread(&SequentialWriter::Run, this);
  } catch (...) {
    return ErrnoError(ENOMEM);
  }
  return {};
}

void SequentialWriter::Run() {
  for (std::size_t index = 0;; index = (index + 1) % kSlots) {
    Slot& slot = m_slots[index];
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return slot.full || m_stopping; });
      if (!slot.full) return;  // stopping, and nothing left to write
    }
    const std::error_code error = WriteAt(*m_file, slot.data.data(), slot.length, m_written);
    std::lock_guard lock(m_mutex);
    m_written += static_cast<std::int64_t>(slot.length);
    slot.length = 0;
    slot.full = false;
    if (error && !m_error) m_error = error;
    m_changed.notify_all();
    if (m_error) return;
  }
}

void SequentialWriter::HandOver() {
  Slot& slot = m_slots[m_produceSlot];
  slot.full = true;
  m_changed.notify_all();
  m_produceSlot = (m_produceSlot + 1) % kSlots;
}

std::error_code SequentialWriter::Reserve(std::size_t size, std::uint8_t** data) {
  if (size > kStreamChunk) return ErrnoError(EINVAL);
  std::unique_lock lock(m_mutex);
  const auto writable = [&] { return !m_slots[m_produceSlot].full || m_error; };
  m_changed.wait(lock, writable);
  if (!m_error && m_slots[m_produceSlot].length + size > kStreamChunk) {
    HandOver();
    m_changed.wait(lock, writable);
  }
  if (m_error) return m_error;
  Slot& slot = m_slots[m_produceSlot];
  *data = slot.data.data() + slot.length;
  return {};
}

void SequentialWriter::Commit(std::size_t size) {
  std::lock_guard lock(m_mutex);
  Slot& slot = m_slots[m_produceSlot];
  slot.length += size;
  slot.used = std::max(slot.used, slot.length);
}

std::error_code SequentialWriter::Finish() {
  std::unique_lock lock(m_mutex);
  if (!m_error && m_slots[m_produceSlot].length > 0) HandOver();
  m_changed.wait(lock, [&] {
    if (m_error) return true;
    for (const Slot& slot : m_slots)
      if (slot.full) return false;
    return true;
  });
  return m_error;
}

void SequentialWriter::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    // Unwritten data is dropped: Stop() without Finish() abandons the file.
    for (Slot& slot : m_slots) slot.full = false;
    m_changed.notify_all();
  }
  if (m_thread.joinable()) m_thread.join();
  WipeSlots();
}

}  // namespace platform
