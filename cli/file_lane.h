// SPDX-License-Identifier: GPL-3.0-or-later
// One of the files a lockwren-cli run has in flight, on an operation of its
// own (its own thread, buffers and key), so that one file's crypto can run
// while another waits for its disk. What a file has to say is kept until
// the run reports it, in the order of its list; the progress of the file
// being reported is shown live. A file does nothing that lasts until the
// run lets it (Allow): the first failure, -k and Ctrl+C then decide exactly
// as they would one file at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operation.h"

class FileLane final : public WorkerEventSink, public CommitGate {
 public:
  enum class Outcome { None, Finished, Failed, Cancelled };
  struct Line {
    std::FILE* stream;
    std::string text;  // with its line ending
  };
  // Called on the worker's thread when the file's percentage changes or a
  // new pass begins.
  using ProgressListener = std::function<void(const FileLane&, bool newPass)>;

  FileLane(std::atomic<bool>* cancel, ProgressListener listener);
  ~FileLane();
  FileLane(const FileLane&) = delete;
  FileLane& operator=(const FileLane&) = delete;

  Operation& GetOperation() { return m_operation; }

  struct Job {
    WorkerKind kind = WorkerKind::Crypt;
    std::int32_t operation = 0;
    std::string path, target;
    std::size_t index = 0;  // the file's number in the run, from 1
    std::string firstLine;  // reported before anything the worker says (a warning)
    bool sourceIsStdin = false;
    bool targetIsStdout = false;
    bool targetNamedByUser = false;  // -o
  };
  // Works on the job: on this thread, which returns after the file's final
  // message, or on the lane's own thread. Unless itsTurn, the file does
  // nothing lasting before Allow(true).
  void Start(const Job& job, bool itsTurn, bool onThisThread);
  // Lets the file go on to what lasts (true), or makes it stop short of
  // that, leaving it as it was (false).
  void Allow(bool go);
  // Returns once the file has ended and said everything it has to say.
  void Wait();
  // Stops a running file within one block, leaves it as it was, and waits.
  void Abandon();

  bool Busy() const { return m_busy; }
  const Job& CurrentJob() const { return m_job; }
  int Percent() const { return m_percent; }
  int Pass() const { return m_pass; }

  // After Wait().
  Outcome GetOutcome() const { return m_outcome; }
  // It was started ahead of its turn and failed before its worker passed
  // the commit gate: what earlier files of the run did may not have been in
  // place yet, and it is to be tried again in its turn. Hashing and
  // verifying make nothing, so nothing earlier can change what they find.
  bool FailedBeforeItsTurn() const {
    return m_outcome == Outcome::Failed && m_startedAhead && MakesSomething() && !m_passedGate;
  }
  // Hashing could not even start: the run ends there.
  bool HashContextFailed() const { return m_hashContextFailed; }
  // Everything the file has to say, in order, ready to print; the lane is
  // free again.
  std::vector<Line> TakeLines();

  // The gate a worker waits at (CommitGate).
  bool WaitForTurn() override;

  // The worker's events, handled on its thread (WorkerEventSink).
  void Post(WorkerEvent event) override;

 private:
  enum class Turn { Waiting, Go, Stop };

  void AddLine(std::FILE* stream, std::string text);
  void AddFailure(const FailureReport& report);
  bool MakesSomething() const {
    return m_job.kind != WorkerKind::Hash && m_job.operation != OPERATION_VERIFY;
  }

  ProgressListener m_listener;
  Operation m_operation;
  OperationRecord m_record;
  Job m_job;
  bool m_busy = false;      // holds a file that was not reported yet
  bool m_deferred = false;  // started without a thread: runs in its turn
  std::atomic<int> m_percent{0};
  std::atomic<int> m_pass{0};

  // Written by the worker's thread, read after Wait().
  Outcome m_outcome = Outcome::None;
  bool m_reported = false;      // a failure came with its report
  bool m_startedAhead = false;  // started before it was its turn
  std::atomic<bool> m_passedGate{false};
  bool m_hashContextFailed = false;
  std::vector<Line> m_lines;

  std::mutex m_turnMutex;
  std::condition_variable m_turnChanged;
  Turn m_turn = Turn::Waiting;
};
