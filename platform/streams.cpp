// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/streams.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/secret.h"

namespace platform {
namespace {

// Room behind each chunk for what follows the last one (an encrypted file's
// trailer), rounded to a page.
constexpr std::size_t kAppendSlack = 4096;

}  // namespace

FileStream::~FileStream() {
  Stop();
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_ioWake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  if (m_ring) munmap(m_ring, m_ringBytes);
}

std::uint8_t* FileStream::SlotMemory(std::size_t index) const {
  return m_ring + index * m_slotBytes;
}

std::error_code FileStream::MapRing() {
  if (m_ring) return {};
  const std::size_t slotBytes = kLargeStreamChunk + kAppendSlack;
  const std::size_t bytes = kStreamSlots * slotBytes;
  // Fresh anonymous pages: nothing to zero-fill, and a page costs something
  // only once a file touches it.
  void* ring = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (ring == MAP_FAILED) return ErrnoError(ENOMEM);
  madvise(ring, bytes, MADV_DONTDUMP);  // file contents stay out of core dumps
  m_ring = static_cast<std::uint8_t*>(ring);
  m_ringBytes = bytes;
  m_slotBytes = slotBytes;
  for (std::size_t i = 0; i < kStreamSlots; ++i) m_slots[i].data = SlotMemory(i);
  return {};
}

std::error_code FileStream::Start(const FileDescriptor& source, std::int64_t length,
                                  const FileDescriptor* target, std::size_t appendRoom,
                                  PlainText plain) {
  Stop();
  if (length < 0 || appendRoom > kAppendSlack) return ErrnoError(EINVAL);
  if (const std::error_code error = MapRing()) return error;
  std::lock_guard lock(m_mutex);
  m_source = &source;
  m_target = target;
  m_length = length;
  m_appendRoom = appendRoom;
  m_plain = target ? plain : PlainText::Both;  // nothing written: nothing sealed either
  m_inline = length <= static_cast<std::int64_t>(kStreamChunk);
  m_chunk = length > static_cast<std::int64_t>(kLargeFileChunks * kStreamChunk) ? kLargeStreamChunk
                                                                                : kStreamChunk;
  m_consumeSlot = m_consumed = 0;
  m_holding = false;
  m_readPosition = 0;
  m_readSlot = m_writeSlot = 0;
  m_readError.clear();
  m_writeError.clear();
  for (Slot& slot : m_slots) {
    slot.length = 0;
    slot.offset = 0;
    slot.state = SlotState::Free;
  }
  if (!m_inline && !m_thread.joinable()) {
    try {
      m_thread = std::thread(&FileStream::IoLoop, this);
    } catch (const std::system_error&) {
      return ErrnoError(EAGAIN);
    }
  }
  m_active = true;
  if (!m_inline) m_ioWake.notify_all();
  return {};
}

std::error_code FileStream::ReadInline() {
  Slot& slot = m_slots[0];
  const auto length = static_cast<std::size_t>(m_length);
  MarkRead(slot, length);  // before the read: a failed one may leave bytes
  if (const std::error_code error = ReadAt(*m_source, slot.data, length, 0)) return error;
  slot.length = length;
  slot.state = SlotState::Ready;
  return {};
}

std::error_code FileStream::Next(std::size_t size, std::uint8_t** data, StreamSide* side) {
  *side = StreamSide::Read;
  if (m_inline) {
    if (!m_active) return ErrnoError(EINVAL);
    if (!m_holding) {
      if (const std::error_code error = ReadInline()) return error;
      m_holding = true;
      m_consumed = 0;
      MarkTaken(m_slots[0]);
    }
  } else {
    std::unique_lock lock(m_mutex);
    if (!m_active) return ErrnoError(EINVAL);
    if (m_holding && m_consumed == m_slots[m_consumeSlot].length) HandOverLocked();
    if (!m_holding) {
      const Slot& wanted = m_slots[m_consumeSlot];
      m_consumerWake.wait(
          lock, [&] { return wanted.state == SlotState::Ready || m_readError || m_writeError; });
      if (wanted.state == SlotState::Ready) {
        m_holding = true;
        m_consumed = 0;
        MarkTaken(m_slots[m_consumeSlot]);
      }
    }
    if (m_writeError) {
      *side = StreamSide::Write;
      return m_writeError;
    }
    if (!m_holding) return m_readError;
  }
  Slot& slot = m_slots[m_consumeSlot];
  if (m_consumed + size > slot.length) return ErrnoError(EINVAL);
  *data = slot.data + m_consumed;
  m_consumed += size;
  return {};
}

std::error_code FileStream::Append(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(m_mutex);
  Slot& slot = m_slots[m_consumeSlot];
  const bool atEnd = m_holding && m_consumed == slot.length &&
                     slot.offset + static_cast<std::int64_t>(slot.length) == m_length;
  if (!m_active || !m_target || !atEnd || size > m_appendRoom) return ErrnoError(EINVAL);
  std::copy(data, data + size, slot.data + slot.length);
  slot.length += size;
  m_consumed = slot.length;
  m_appendRoom -= size;
  return {};
}

void FileStream::MarkRead(Slot& slot, std::size_t length) const {
  if (m_plain != PlainText::Consumed) slot.secret = std::max(slot.secret, length);
}

void FileStream::MarkTaken(Slot& slot) const {
  if (m_plain != PlainText::Read) slot.secret = std::max(slot.secret, slot.length);
}

void FileStream::MarkConsumed(Slot& slot) const {
  // Sealed in place, every byte of it: what is left is what the disk gets.
  // A longer chunk the slot held before was sealed too.
  if (m_plain == PlainText::Read) slot.secret = 0;
}

void FileStream::HandOverLocked() {
  Slot& slot = m_slots[m_consumeSlot];
  MarkConsumed(slot);
  slot.state = m_target ? SlotState::Consumed : SlotState::Free;
  m_holding = false;
  m_consumeSlot = (m_consumeSlot + 1) % kStreamSlots;
  m_consumed = 0;
  m_ioWake.notify_all();
}

std::error_code FileStream::Finish() {
  if (!m_target) return {};
  if (m_inline) {
    if (!m_active) return ErrnoError(EINVAL);
    Slot& slot = m_slots[0];
    // An empty range has nothing to write, not even a chunk that was never read.
    if (!m_holding && m_length > 0) return ErrnoError(EINVAL);
    if (m_holding) MarkConsumed(slot);
    if (slot.length > 0) m_writeError = WriteAt(*m_target, slot.data, slot.length, 0);
    m_holding = false;
    slot.state = SlotState::Free;
    return m_writeError;
  }
  std::unique_lock lock(m_mutex);
  if (!m_active) return ErrnoError(EINVAL);
  if (m_holding) HandOverLocked();
  m_consumerWake.wait(lock, [&] {
    return m_writeError || std::all_of(std::begin(m_slots), std::end(m_slots),
                                       [](const Slot& s) { return s.state == SlotState::Free; });
  });
  return m_writeError;
}

bool FileStream::IoHasWork() const {
  // A file of one chunk is the consumer's alone, also for an I/O thread that
  // wakes late for the file before it.
  if (m_inline || m_writeError) return false;
  if (m_target && m_slots[m_writeSlot].state == SlotState::Consumed) return true;
  return !m_readError && m_readPosition < m_length && m_slots[m_readSlot].state == SlotState::Free;
}

void FileStream::IoLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_ioWake.wait(lock, [&] { return m_quit || (m_active && IoHasWork()); });
    if (m_quit) return;
    // Writing first: it frees a buffer for reading.
    Slot& pending = m_slots[m_writeSlot];
    const bool write = m_target && pending.state == SlotState::Consumed;
    Slot& slot = write ? pending : m_slots[m_readSlot];
    std::size_t length = slot.length;
    if (write) {
      slot.state = SlotState::Writing;
    } else {
      length = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(m_chunk), m_length - m_readPosition));
      slot.state = SlotState::Reading;
      slot.offset = m_readPosition;
      MarkRead(slot, length);  // a failed read may leave bytes too
    }
    const FileDescriptor& file = write ? *m_target : *m_source;
    const std::int64_t offset = slot.offset;
    m_ioBusy = true;
    lock.unlock();
    const std::error_code error =
        write ? WriteAt(file, slot.data, length, offset) : ReadAt(file, slot.data, length, offset);
    lock.lock();
    m_ioBusy = false;
    if (m_active) {
      if (write) {
        slot.state = SlotState::Free;
        slot.length = 0;
        if (error)
          m_writeError = error;
        else
          m_writeSlot = (m_writeSlot + 1) % kStreamSlots;
      } else if (error) {
        slot.state = SlotState::Free;
        m_readError = error;
      } else {
        slot.length = length;
        slot.state = SlotState::Ready;
        m_readPosition += static_cast<std::int64_t>(length);
        m_readSlot = (m_readSlot + 1) % kStreamSlots;
      }
    }
    m_consumerWake.notify_all();
  }
}

void FileStream::Stop() {
  {
    std::unique_lock lock(m_mutex);
    m_active = false;
    // The I/O thread lets go of the files before they may be closed.
    m_consumerWake.wait(lock, [&] { return !m_ioBusy; });
    m_holding = false;
    for (Slot& slot : m_slots) {
      slot.state = SlotState::Free;
      slot.length = 0;
    }
    m_source = m_target = nullptr;
  }
  WipeSlots();
}

void FileStream::WipeSlots() {
  m_lastWipe = 0;
  for (Slot& slot : m_slots) {
    if (slot.secret > 0) CleanseFast(slot.data, slot.secret);
    m_lastWipe += slot.secret;
    slot.secret = 0;
  }
}

}  // namespace platform
