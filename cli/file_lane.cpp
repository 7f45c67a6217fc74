// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/file_lane.h"

#include <utility>

#include "cli/report_lines.h"
#include "engine/outcome_texts.h"

FileLane::FileLane(std::atomic<bool>* cancel, ProgressListener listener)
    : m_listener(std::move(listener)),
      m_operation([this](const FailureReport& report) { AddFailure(report); }, cancel) {
  m_record.events = this;
  m_record.commitGate = this;
}

FileLane::~FileLane() { Abandon(); }

void FileLane::Start(const Job& job, bool itsTurn, bool onThisThread) {
  m_busy = true;
  m_job = job;
  m_record.nOperation = job.operation;
  m_record.strSource = job.path;
  m_record.strTarget = job.target;
  m_record.bSourceIsStdin = job.sourceIsStdin;
  m_record.bTargetIsStdout = job.targetIsStdout;
  m_record.bTargetNamedByUser = job.targetNamedByUser;
  m_outcome = Outcome::None;
  m_reported = m_hashContextFailed = false;
  m_startedAhead = !itsTurn && !onThisThread;
  m_passedGate = false;
  m_lines.clear();
  m_percent = m_pass = 0;
  {
    std::lock_guard lock(m_turnMutex);
    m_turn = itsTurn || onThisThread ? Turn::Go : Turn::Waiting;
  }
  if (!job.firstLine.empty()) AddLine(stderr, job.firstLine);
  // A fresh hash for every file.
  if (job.kind == WorkerKind::Hash && !m_operation.OpenCipherContextForHashing()) {
    m_outcome = Outcome::Failed;
    m_hashContextFailed = true;
    return;
  }
  if (onThisThread)
    m_operation.RunWorker(job.kind, &m_record);
  else
    m_deferred = !m_operation.StartWorker(job.kind, &m_record);  // no thread to be had
}

void FileLane::Allow(bool go) {
  {
    std::lock_guard lock(m_turnMutex);
    m_turn = go ? Turn::Go : Turn::Stop;
  }
  m_turnChanged.notify_all();
  // A file that found no thread runs in its turn, here.
  if (std::exchange(m_deferred, false) && go) m_operation.RunWorker(m_job.kind, &m_record);
}

bool FileLane::WaitForTurn() {
  std::unique_lock lock(m_turnMutex);
  m_turnChanged.wait(lock, [this] { return m_turn != Turn::Waiting; });
  const bool go = m_turn == Turn::Go && !m_operation.IsCancelled();
  m_passedGate = go;
  return go;
}

void FileLane::Wait() { m_operation.WaitUntilIdle(); }

void FileLane::Abandon() {
  if (!m_busy) return;
  Allow(false);
  m_operation.Cancel();
  Wait();
  TakeLines();
}

std::vector<FileLane::Line> FileLane::TakeLines() {
  // A failure that came without a report; say something all the same.
  if (m_outcome == Outcome::Failed && !m_reported)
    AddLine(stderr, "lockwren-cli: " + m_record.strSource + ": failed\n");
  if (m_outcome == Outcome::Cancelled) {
    // A wipe tells how far it got: what was overwritten is on the disk.
    const std::string words = m_job.kind == WorkerKind::Wipe
                                  ? WipeCancelledText(m_pass, m_operation.WipingPasses(), m_percent)
                                  : "cancelled";
    AddLine(stderr, "lockwren-cli: " + m_record.strSource + ": " + words + "\n");
  }
  m_busy = false;
  return std::move(m_lines);
}

void FileLane::AddFailure(const FailureReport& report) {
  const std::string reason =
      PlainReason(m_record.nOperation, m_record.strSource, m_record.strTarget, report);
  AddLine(stderr, FailureLine(m_record.strSource, report, reason) + "\n");
  m_reported = true;
}

void FileLane::AddLine(std::FILE* stream, std::string text) {
  m_lines.push_back(Line{stream, std::move(text)});
}

void FileLane::Post(WorkerEvent event) {
  switch (event.kind) {
    case WorkerEventKind::Progress:
      m_percent = event.percent;
      m_listener(*this, false);
      break;
    case WorkerEventKind::Pass:
      m_pass = event.pass;
      m_percent = 0;
      m_listener(*this, true);
      break;
    case WorkerEventKind::Writing:
    case WorkerEventKind::Written:
      break;  // the line keeps its full percentage while the file is synced
    case WorkerEventKind::Failed:
      m_outcome = Outcome::Failed;
      break;
    case WorkerEventKind::Cancelled:
      m_outcome = Outcome::Cancelled;
      break;
    case WorkerEventKind::Finished:
      m_outcome = Outcome::Finished;
      if (event.worker == WorkerKind::Hash) {
        const std::string digits(event.digest.begin(), event.digest.end());
        AddLine(stdout, HashLine(digits, m_record.strSource));
      }
      break;
  }
  for (const FailureReport& report : event.failures) AddFailure(report);
}
