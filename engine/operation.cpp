// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/operation.h"

#include "engine/workers.h"
#include "platform/files.h"

Operation::Operation(FailurePresenter presenter, std::atomic<bool>* sharedCancel)
    : m_presenter(std::move(presenter)), m_pCancel(sharedCancel ? sharedCancel : &m_bCancel) {}

Operation::~Operation() {
  Cancel();
  if (m_thread.joinable()) {
    m_thread.request_stop();
    m_thread.join();
  }
  std::lock_guard lock(m_mutex);
  m_cipherContext.Close();
}

bool Operation::OpenCipherContext(std::u16string_view password) {
  const char* function = nullptr;
  std::error_code status;
  {
    std::lock_guard lock(m_mutex);
    status = m_cipherContext.OpenWithPassword(password, &function);
  }
  if (status) ReportFailure(status, function);
  return !status;
}

bool Operation::OpenCipherContextForHashing() {
  const char* function = nullptr;
  std::error_code status;
  {
    std::lock_guard lock(m_mutex);
    status = m_cipherContext.OpenForHashing(&function);
  }
  if (status) ReportFailure(status, function);
  return !status;
}

void Operation::CloseCipherContext() {
  std::lock_guard lock(m_mutex);
  // A worker that has not yet sent its final message may still use the key:
  // it goes as soon as that worker has returned.
  if (m_bWorkerActive) {
    m_bClosePending = true;
    return;
  }
  m_cipherContext.Close();
}

void Operation::ReportFailure(std::error_code code, const char* function) {
  ::ReportFailure(m_presenter, code, function);
}

void Operation::ReleaseFiles() {
  const FileFailure failure = ReleaseWorkerFiles(m_workerFiles);
  if (failure.code) ReportFailure(failure.code, failure.function);
}

bool Operation::StartWorker(WorkerKind kind, OperationRecord* record) {
  std::lock_guard lock(m_mutex);
  if (m_pendingJob) return false;
  if (!m_thread.joinable()) {
    try {
      m_thread = std::jthread([this](std::stop_token stop) { ThreadLoop(stop); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  m_pendingJob = Job{kind, record};
  m_changed.notify_all();
  return true;
}

void Operation::RunWorker(WorkerKind kind, OperationRecord* record) { RunJob(Job{kind, record}); }

void Operation::WaitUntilIdle() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_pendingJob && !m_bJobRunning; });
}

void Operation::ThreadLoop(std::stop_token stop) {
  for (;;) {
    Job job{};
    {
      std::unique_lock lock(m_mutex);
      if (!m_changed.wait(lock, stop, [this] { return m_pendingJob.has_value(); })) return;
      job = *m_pendingJob;
      m_pendingJob.reset();
      // Running as it leaves the queue: WaitUntilIdle() finds no gap between the two.
      m_bJobRunning = true;
    }
    RunJob(job);
  }
}

void Operation::RunJob(const Job& job) {
  {
    std::lock_guard lock(m_mutex);
    m_bWorkerActive = m_bJobRunning = true;
  }
  OperationRecord& record = *job.record;
  WorkerOutcome outcome;
  switch (job.kind) {
    case WorkerKind::Crypt:
      outcome = EncryptDecryptWorker(record, *this);
      break;
    case WorkerKind::Hash:
      outcome = HashWorker(record, *this);
      break;
    case WorkerKind::Wipe:
      outcome = WipeWorker(record, *this);
      break;
  }
  // The worker is done with everything; what it held goes before its final
  // message, as does the key where the outcome says so.
  ReleaseFiles();
  if (outcome.final == WorkerEventKind::Finished && job.kind != WorkerKind::Wipe &&
      record.bLastFile)
    platform::SleepMilliseconds(m_nWorkerPauseMs);
  {
    std::lock_guard lock(m_mutex);
    if (outcome.closesCipher || m_bClosePending) m_cipherContext.Close();
    m_bClosePending = false;
    m_bWorkerActive = false;
  }
  SendWorkerEvent(*record.hWndNotify, WorkerEvent::Final(job.kind, outcome.final, outcome.digest));
  if (outcome.failure.code) ReportFailure(outcome.failure.code, outcome.failure.function);
  {
    std::lock_guard lock(m_mutex);
    m_bJobRunning = false;
  }
  m_changed.notify_all();
}
