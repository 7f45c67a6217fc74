// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/chunk_crew.h"

#include <cerrno>

#include "platform/error.h"

ChunkCrew::~ChunkCrew() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_changed.notify_all();
  if (m_helper.joinable()) m_helper.join();
}

std::error_code ChunkCrew::Reserve(std::size_t inCapacity, std::size_t outCapacity) {
  for (Member& member : m_members) {
    if (const std::error_code error = member.in.Reserve(inCapacity)) return error;
    if (const std::error_code error = member.out.Reserve(outCapacity)) return error;
  }
  m_inCapacity = inCapacity;
  m_outCapacity = outCapacity;
  return {};
}

void ChunkCrew::Wipe() {
  for (Member& member : m_members) {
    member.in.Wipe();
    member.out.Wipe();
  }
}

void ChunkCrew::Fail(std::uint64_t index, const Failure& failure) {
  std::lock_guard lock(m_mutex);
  if (index < m_failedAt) {
    m_failedAt = index;
    m_failure = failure;
  }
  m_changed.notify_all();
}

void ChunkCrew::RunMember(std::size_t member) {
  Member& own = m_members[member];
  for (;;) {
    if (*m_cancel) {
      std::lock_guard lock(m_mutex);
      m_stopped = true;
      m_changed.notify_all();
      return;
    }
    Batch batch;
    batch.in = own.in.data();
    batch.out = own.out.data();
    const bool stream = m_batches == kNone;
    {
      std::unique_lock reading(m_readMutex, std::defer_lock);
      if (stream) reading.lock();
      {
        // After a failure nothing more is read: every batch before it has
        // been, or is being.
        std::lock_guard lock(m_mutex);
        if (m_stopped || m_readEnded || m_failedAt != kNone || m_nextRead == m_batches) return;
        batch.index = m_nextRead++;
      }
      // Only what a batch held is wiped after the file: a small file costs
      // a page or two, not the whole buffer. A failure may have left bytes
      // anywhere in it.
      const Failure failure = m_work->Read(batch);
      own.in.Use(failure ? m_inCapacity : batch.inLength);
      if (failure) return Fail(batch.index, failure);
      if (batch.last) {
        std::lock_guard lock(m_mutex);
        m_readEnded = true;
      }
    }
    if (const Failure failure = m_work->Transform(batch, member)) {
      own.out.Use(m_outCapacity);
      return Fail(batch.index, failure);
    }
    own.out.Use(batch.outLength);
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] {
        return !stream || m_writeTurn == batch.index || m_stopped || m_failedAt < batch.index;
      });
      if (m_stopped || m_failedAt < batch.index) return;
    }
    // A stream's turn is this batch's alone until it is passed on.
    const Failure failure = m_work->Write(batch);
    if (failure) return Fail(batch.index, failure);
    if (stream) {
      {
        std::lock_guard lock(m_mutex);
        ++m_writeTurn;
      }
      m_changed.notify_all();
    }
    if (member == 0) m_work->Progress();
    if (batch.last) return;
  }
}

void ChunkCrew::HelperLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_quit || m_helperRuns; });
    if (m_quit) return;
    lock.unlock();
    RunMember(1);
    lock.lock();
    m_helperRuns = false;
    m_changed.notify_all();
  }
}

ChunkCrew::Failure ChunkCrew::Run(Work& work, bool twoThreads, const std::atomic<bool>& cancel,
                                  bool* cancelled, std::optional<std::uint64_t> batches) {
  *cancelled = false;
  if (m_inCapacity == 0 || m_outCapacity == 0)
    return {platform::ErrnoError(EINVAL), FailureSite::StartStream};
  {
    std::lock_guard lock(m_mutex);
    m_work = &work;
    m_cancel = &cancel;
    m_batches = batches.value_or(kNone);
    m_nextRead = m_writeTurn = 0;
    m_readEnded = m_stopped = false;
    m_failedAt = kNone;
    m_failure = {};
  }
  bool helped = false;
  if (twoThreads) {
    std::lock_guard lock(m_mutex);
    if (!m_helper.joinable()) {
      try {
        m_helper = std::thread(&ChunkCrew::HelperLoop, this);
      } catch (const std::system_error&) {
        // No second thread to be had: one does all the work.
      }
    }
    if (m_helper.joinable()) {
      m_helperRuns = helped = true;
      m_changed.notify_all();
    }
  }
  RunMember(0);
  std::unique_lock lock(m_mutex);
  if (helped) m_changed.wait(lock, [this] { return !m_helperRuns; });
  *cancelled = m_stopped;
  m_work = nullptr;
  return m_failedAt == kNone ? Failure{} : m_failure;
}
