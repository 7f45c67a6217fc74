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
  FailureSite function = FailureSite::OpenSource;
  std::error_code status;
  {
    std::lock_guard lock(m_mutex);
    status = m_cipherContext.OpenWithPassword(password, &function);
  }
  if (status) ReportFailure(status, function);
  return !status;
}

bool Operation::OpenCipherContextForHashing() {
  FailureSite function = FailureSite::OpenSource;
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
  // A worker that has not yet posted its final event, or one queued and not
  // yet started, may still use the key: it goes as soon as that worker has
  // returned.
  if (m_bWorkerActive || m_pendingJob) {
    m_bClosePending = true;
    return;
  }
  m_cipherContext.Close();
}

void Operation::ReportFailure(std::error_code code, FailureSite site) {
  ::ReportFailure(m_presenter, code, site);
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
  // event, as does the key where the outcome says so.
  WorkerEvent final = WorkerEvent::Final(job.kind, outcome.final, std::move(outcome.digest));
  if (const FileFailure release = ReleaseWorkerFiles(m_workerFiles); release.code)
    final.failures.push_back(MakeFailureReport(release.code, release.site));
  if (outcome.failure.code)
    final.failures.push_back(MakeFailureReport(outcome.failure.code, outcome.failure.site));
  if (outcome.final == WorkerEventKind::Finished && job.kind != WorkerKind::Wipe &&
      record.bLastFile)
    platform::SleepMilliseconds(m_nWorkerPauseMs);
  {
    std::lock_guard lock(m_mutex);
    if (outcome.closesCipher) m_cipherContext.Close();
    // A close asked for meanwhile waits for a job queued behind this one too.
    if (m_bClosePending && !m_pendingJob) {
      m_cipherContext.Close();
      m_bClosePending = false;
    }
    m_bWorkerActive = false;
  }
  // The record may go as soon as the event is out: it is not touched after.
  record.events->Post(std::move(final));
  {
    std::lock_guard lock(m_mutex);
    m_bJobRunning = false;
  }
  m_changed.notify_all();
}
