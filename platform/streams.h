// SPDX-License-Identifier: GPL-3.0-or-later
// Moves one file's bytes through a small ring of buffers: a chunk is read
// from the source, changed in place by its consumer (encrypted, decrypted or
// only looked at) and written to the same offset of the target. A file of
// one chunk is read and written on the consumer's own thread; longer files
// have their reading ahead and writing behind done by one I/O thread, which
// lives as long as the stream object and so serves every file of an
// operation. The consumer works while the I/O thread waits for the disk.
//
// The ring is mapped once, on first use, and a file touches only the pages
// it needs: a small file costs a page or two, not the whole ring. When a
// file ends, the buffers are wiped as far as they may hold plain text: the
// chunks that were read (encrypting, hashing) but not yet sealed, or the
// chunks the consumer opened (decrypting). A sealed chunk is what goes to
// the disk anyway and is not wiped again. Chunks are small enough to stay
// in a core's cache between being read, changed and written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "platform/files.h"

namespace platform {

// Whole numbers of 64 KiB blocks, so that a block never straddles two
// chunks. A file of many chunks moves in larger ones: each chunk is handed
// from one thread to the other and back, and each hand-off costs a wake-up.
// Up to kLargeFileChunks of the smaller ones, the I/O thread still works
// beside the cipher on a file of a few MiB.
constexpr std::size_t kStreamChunk = std::size_t{256} << 10;
constexpr std::size_t kLargeStreamChunk = std::size_t{1} << 20;
constexpr std::size_t kLargeFileChunks = 16;
constexpr std::size_t kStreamSlots = 4;

// Which side of a stream failed.
enum class StreamSide { Read, Write };

// Where a file's plain text is while it streams: in what is read (the
// consumer seals it in place), in what the consumer leaves (it opens what
// is read), or in both (it only looks at the bytes).
enum class PlainText { Read, Consumed, Both };

class FileStream {
 public:
  FileStream() = default;
  // Abandons a running file and ends the I/O thread.
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Streams [0, length) of source. With a target, every chunk is written,
  // as the consumer left it, to the same offset of target, and up to
  // appendRoom bytes may follow the last one (Append). Both files must stay
  // open until Finish() or Stop().
  std::error_code Start(const FileDescriptor& source, std::int64_t length,
                        const FileDescriptor* target = nullptr, std::size_t appendRoom = 0,
                        PlainText plain = PlainText::Both);
  // The next size bytes of the source, to be read or changed in place until
  // the next call. *side tells which side failed: a read, or the writing of
  // an earlier chunk.
  std::error_code Next(std::size_t size, std::uint8_t** data, StreamSide* side);
  // After the last Next(): bytes written after the end of the source's range.
  std::error_code Append(const std::uint8_t* data, std::size_t size);
  // Writes what is left and waits for it; returns the first write failure.
  std::error_code Finish();
  // Abandons what is not written yet, waits until the I/O thread has let go
  // of the files and wipes the buffers. Harmless when repeated.
  void Stop();

  // For tests: the ring's memory (empty before the first file), and how
  // many bytes the last Stop() wiped.
  std::span<const std::uint8_t> RingForTests() const { return {m_ring, m_ringBytes}; }
  std::size_t LastWipeForTests() const { return m_lastWipe; }

 private:
  enum class SlotState { Free, Reading, Ready, Consumed, Writing };
  struct Slot {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;  // bytes of the chunk, appended ones included
    std::size_t secret = 0;  // how far the buffer may hold plain text
    std::int64_t offset = 0;
    SlotState state = SlotState::Free;
  };

  std::error_code MapRing();
  void IoLoop();
  bool IoHasWork() const;
  // Hands the chunk being consumed to the writer (or frees it).
  void HandOverLocked();
  // One file of a single chunk, on the consumer's thread.
  std::error_code ReadInline();
  // Keep count of where plain text may be: read into a slot, taken by the
  // consumer, or gone once the consumer sealed the slot in place.
  void MarkRead(Slot& slot, std::size_t length) const;
  void MarkTaken(Slot& slot) const;
  void MarkConsumed(Slot& slot) const;
  void WipeSlots();
  std::uint8_t* SlotMemory(std::size_t index) const;

  std::uint8_t* m_ring = nullptr;
  std::size_t m_ringBytes = 0;
  std::size_t m_slotBytes = 0;
  Slot m_slots[kStreamSlots];

  const FileDescriptor* m_source = nullptr;
  const FileDescriptor* m_target = nullptr;
  std::int64_t m_length = 0;
  std::size_t m_appendRoom = 0;
  std::size_t m_chunk = kStreamChunk;  // this file's
  PlainText m_plain = PlainText::Both;
  bool m_inline = false;  // one chunk: no I/O thread
  std::size_t m_lastWipe = 0;

  // The consumer's position.
  std::size_t m_consumeSlot = 0;
  std::size_t m_consumed = 0;  // within the slot being consumed
  bool m_holding = false;      // the consumer holds m_consumeSlot
  // The I/O thread's positions.
  std::int64_t m_readPosition = 0;
  std::size_t m_readSlot = 0, m_writeSlot = 0;

  std::error_code m_readError, m_writeError;
  bool m_active = false;  // a file is being streamed
  bool m_ioBusy = false;  // the I/O thread is inside a read or a write
  bool m_quit = false;
  std::mutex m_mutex;
  std::condition_variable m_ioWake, m_consumerWake;
  std::thread m_thread;  // started by the first file of more than one chunk
};

}  // namespace platform
