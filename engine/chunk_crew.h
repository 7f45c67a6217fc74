// SPDX-License-Identifier: GPL-3.0-or-later
// Two threads that carry one file through a transformation batch by batch,
// each reading a batch, transforming it (sealing or opening) and writing it,
// while the other does the same with another batch.
//
// A stream (its length unknown, read and written once, in order) has its
// batches read one at a time and in order, and written one at a time and in
// order: what is written is byte for byte what one thread would write, also
// when a batch fails — every batch before the first failed one is written,
// none after it. A file of a known number of batches is read and written at
// each batch's own place, in whatever order the two threads come to them;
// after a failure its output is thrown away anyway.
//
// Memory stays at two batches (in and out) per thread, mapped once for every
// file of an operation; the second thread lives as long as the crew.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/failure.h"
#include "platform/mapped_buffer.h"

class ChunkCrew {
 public:
  static constexpr std::size_t kMembers = 2;

  struct Failure {
    std::error_code code;  // empty: none
    FailureSite site = FailureSite::OpenSource;
    explicit operator bool() const { return static_cast<bool>(code); }
  };

  struct Batch {
    std::uint64_t index = 0;
    std::uint8_t* in = nullptr;
    std::size_t inLength = 0;
    std::uint8_t* out = nullptr;
    std::size_t outLength = 0;
    bool last = false;  // set by Read: no batch follows this one
  };

  // What a run does with each batch.
  class Work {
   public:
    // Fills batch.in and sets inLength and last. For a stream one batch at
    // a time, in order; for a file both threads at once.
    virtual Failure Read(Batch& batch) = 0;
    // Turns in into out and sets outLength; both threads at once, each
    // with its own member number (0 or 1), so each can use keys of its own.
    virtual Failure Transform(Batch& batch, std::size_t member) = 0;
    // For a stream one batch at a time, in order; for a file both threads at once.
    virtual Failure Write(const Batch& batch) = 0;
    // On the thread that called Run(), after it has written a batch.
    virtual void Progress() {}

   protected:
    ~Work() = default;
  };

  ChunkCrew() = default;
  ~ChunkCrew();
  ChunkCrew(const ChunkCrew&) = delete;
  ChunkCrew& operator=(const ChunkCrew&) = delete;

  // Room for batches of inCapacity and outCapacity bytes; mapped on first
  // need, kept for later files.
  std::error_code Reserve(std::size_t inCapacity, std::size_t outCapacity);
  // Runs the work until its last batch is written, a batch fails or cancel
  // is set (*cancelled then). On the calling thread, and with twoThreads on
  // the crew's second thread too. batches: how many a file has; nothing for
  // a stream. Returns the failure of the earliest batch that failed.
  Failure Run(Work& work, bool twoThreads, const std::atomic<bool>& cancel, bool* cancelled,
              std::optional<std::uint64_t> batches = std::nullopt);
  // Overwrites whatever the batches held. After Run(), before the next file.
  void Wipe();

 private:
  struct Member {
    platform::MappedBuffer in, out;
  };
  static constexpr std::uint64_t kNone = UINT64_MAX;

  void RunMember(std::size_t member);
  void Fail(std::uint64_t index, const Failure& failure);
  void HelperLoop();

  Member m_members[kMembers];
  std::size_t m_inCapacity = 0, m_outCapacity = 0;

  // One run.
  Work* m_work = nullptr;
  const std::atomic<bool>* m_cancel = nullptr;
  std::uint64_t m_batches = kNone;  // a file's; kNone: a stream
  std::mutex m_readMutex;           // held through a stream's Read(): one batch read at a time
  std::mutex m_mutex;               // guards what follows
  std::condition_variable m_changed;
  std::uint64_t m_nextRead = 0;
  bool m_readEnded = false;
  std::uint64_t m_writeTurn = 0;
  std::uint64_t m_failedAt = kNone;
  Failure m_failure;
  bool m_stopped = false;  // cancelled

  // The second thread.
  std::thread m_helper;
  bool m_helperRuns = false;  // it has a run's member to work, or works it
  bool m_quit = false;
};
