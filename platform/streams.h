// Sequential reading ahead and writing behind on a thread of their own, so
// that the disk and the cipher work at the same time. Data moves in chunks
// of kStreamChunk bytes through a small ring of buffers: memory use does not
// grow with the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace platform {

constexpr std::size_t kStreamChunk = std::size_t{1} << 20;

class StreamRing {
 protected:
  struct Slot {
    std::vector<std::uint8_t> data;
    std::size_t length = 0;
    std::size_t used = 0;  // how much of data has ever held file contents
    bool full = false;
  };
  // Overwrites whatever file contents the buffers held.
  void WipeSlots();
  static constexpr std::size_t kSlots = 4;

  Slot m_slots[kSlots];
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::thread m_thread;
  bool m_stopping = false;
  std::error_code m_error;
};

// Reads [0, length) of a file ahead of its consumer.
class SequentialReader : StreamRing {
 public:
  SequentialReader() = default;
  ~SequentialReader() { Stop(); }
  SequentialReader(const SequentialReader&) = delete;
  SequentialReader& operator=(const SequentialReader&) = delete;

  std::error_code Start(const FileDescriptor& file, std::int64_t offset, std::int64_t length);
  // The next size bytes of the file, valid until the next call. A chunk is
  // a whole number of the consumer's 64 KiB blocks, so a block of at most
  // 64 KiB never straddles two chunks.
  std::error_code Next(std::size_t size, const std::uint8_t** data);
  void Stop();

 private:
  void Run();

  const FileDescriptor* m_file = nullptr;
  std::int64_t m_offset = 0, m_length = 0;
  std::size_t m_consumeSlot = 0, m_consumed = 0;
};

// Writes a file from offset 0 on, behind its producer.
class SequentialWriter : StreamRing {
 public:
  SequentialWriter() = default;
  ~SequentialWriter() { Stop(); }
  SequentialWriter(const SequentialWriter&) = delete;
  SequentialWriter& operator=(const SequentialWriter&) = delete;

  std::error_code Start(const FileDescriptor& file);
  // Room for the next size bytes (at most kStreamChunk); Commit() hands them on.
  std::error_code Reserve(std::size_t size, std::uint8_t** data);
  void Commit(std::size_t size);
  // Writes what is left and waits for it; returns the first failure.
  std::error_code Finish();
  void Stop();

 private:
  void Run();
  void HandOver();

  const FileDescriptor* m_file = nullptr;
  std::size_t m_produceSlot = 0;
  std::int64_t m_written = 0;
};

}  // namespace platform
