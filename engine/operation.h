// SPDX-License-Identifier: GPL-3.0-or-later
// One operation (encrypt, decrypt, hash or wipe over a run of files) and
// everything its workers share with the code that launches them: the cancel
// flag, the wipe mode read at its start, the pause before a finished state,
// the clipboard, the cipher context and the worker's open files. Each front
// end makes one per operation; nothing of it is global.
//
// Workers run one at a time, on the operation's own thread (StartWorker) or
// on the caller's (RunWorker). A worker posts its progress itself; its final
// event (failed, finished or cancelled, with its failure reports inside) is
// posted by the operation after the worker has returned and released its
// files. Whoever handles the final event may therefore start the next
// worker, close the cipher context or destroy the operation at once: no
// worker ever waits for the receiver.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/cipher_context.h"
#include "engine/clipboard.h"
#include "engine/failure.h"
#include "engine/worker_files.h"
#include "engine/worker_messages.h"

constexpr std::int32_t OPERATION_ENCRYPT = 2;
constexpr std::int32_t OPERATION_DECRYPT = 3;
constexpr std::int32_t OPERATION_HASH = 4;
constexpr std::int32_t OPERATION_WIPE = 5;  // only tells the progress dialog it shows a wipe
// Checks every tag of an encrypted file with the operation's key and writes
// nothing: run by the crypt worker (WorkerKind::Crypt), it speaks the crypt
// events (progress, then Finished when the password opens the whole file,
// Failed with a report otherwise). strTarget is not used.
constexpr std::int32_t OPERATION_VERIFY = 6;

// Lets a front end that runs several files at once keep their lasting
// effects in the order of its list. A worker asks once per file, just before
// the first step that cannot be undone (linking a new file under its name,
// the first change to a file being wiped), and waits for the answer; false:
// the run goes no further, and the file is left as it was (Cancelled).
class CommitGate {
 public:
  virtual bool WaitForTurn() = 0;

 protected:
  ~CommitGate() = default;
};

// What a worker is given for one file.
struct OperationRecord {
  WorkerEventSink* events = nullptr;  // where the worker posts its events
  std::int32_t nOperation = 0;
  std::string strSource;
  std::string strTarget;
  // The last file of its operation: only after it comes the pause that lets
  // the user see the finished state (between files nobody sees it).
  bool bLastFile = true;
  // Nothing: the file goes ahead at once.
  CommitGate* commitGate = nullptr;
  // lockwren-cli's pipes, format 2 only: the data comes from standard input
  // (strSource only names it), or goes to standard output (strTarget unused).
  bool bSourceIsStdin = false;
  bool bTargetIsStdout = false;
  // strTarget was named by the user: decrypting keeps it even where the
  // file stores the name it had.
  bool bTargetNamedByUser = false;
};

// How a worker's file ended.
struct WorkerOutcome {
  WorkerEventKind final = WorkerEventKind::Failed;  // Failed, Finished or Cancelled
  FileFailure failure;        // travels in the final event; empty: nothing to report
  bool closesCipher = false;  // the cipher context goes before the final event
  std::u16string digest;      // a finished hash, as text

  static WorkerOutcome Finished() {
    WorkerOutcome outcome;
    outcome.final = WorkerEventKind::Finished;
    return outcome;
  }
  static WorkerOutcome Cancelled(bool closesCipher) {
    WorkerOutcome outcome;
    outcome.final = WorkerEventKind::Cancelled;
    outcome.closesCipher = closesCipher;
    return outcome;
  }
  static WorkerOutcome Failed(std::error_code code, FailureSite site, bool closesCipher = false) {
    WorkerOutcome outcome;
    outcome.failure = FileFailure{code, site};
    outcome.closesCipher = closesCipher;
    return outcome;
  }
};

class Operation {
 public:
  // The pause before the finished state of an operation's last file, and
  // after the last pass of its wipe, so that the user can see it.
  static constexpr int kDefaultWorkerPauseMs = 600;
  static constexpr int kDefaultWipingPasses = 3;

  // presenter: shows the failures of the calls made on the caller's own
  // thread (opening the cipher context); a worker's failures travel in its
  // final event instead. sharedCancel: a cancel flag that several operations
  // of one run watch together (one Ctrl+C stops them all); by default each
  // has its own.
  explicit Operation(FailurePresenter presenter = {}, std::atomic<bool>* sharedCancel = nullptr);
  // Stops a running worker at its next block, waits for it and closes the
  // cipher context.
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // Set up before the first file.
  void SetWipingPasses(int passes) { m_nWipingPasses = passes; }
  void SetWorkerPause(int milliseconds) { m_nWorkerPauseMs = milliseconds; }
  void SetClipboard(::Clipboard* clipboard) { m_pClipboard = clipboard; }

  // Open the cipher context; a failure has been reported and leaves it closed.
  bool OpenCipherContext(std::u16string_view password);
  bool OpenCipherContextForHashing();
  // Closes the cipher context now, or, while a worker is queued or still runs
  // before its final event, as soon as that worker has returned. Harmless
  // when repeated.
  void CloseCipherContext();

  // Runs the worker of kind for the record on this operation's thread and
  // returns at once. The record must stay until the final event. False
  // when no thread can run it (or another worker is already waiting to run).
  bool StartWorker(WorkerKind kind, OperationRecord* record);
  // Runs the worker here, and returns after posting its final event.
  void RunWorker(WorkerKind kind, OperationRecord* record);
  // Returns once no worker runs or waits to run.
  void WaitUntilIdle();

  void Cancel() { *m_pCancel = true; }
  // The cancel flag itself, for a signal handler, which can reach nothing else.
  std::atomic<bool>* CancelFlag() { return m_pCancel; }
  void ClearCancel() { *m_pCancel = false; }
  bool IsCancelled() const { return *m_pCancel; }

  // What workers use.
  CipherContext& Context() { return m_cipherContext; }
  const CipherContext& Context() const { return m_cipherContext; }
  WorkerFilesSlots& Files() { return m_workerFiles; }
  int WipingPasses() const { return m_nWipingPasses; }
  int WorkerPauseMs() const { return m_nWorkerPauseMs; }
  ::Clipboard* Clipboard() const { return m_pClipboard; }

 private:
  struct Job {
    WorkerKind kind;
    OperationRecord* record;
  };

  void RunJob(const Job& job);
  void ThreadLoop(std::stop_token stop);
  // A failure on the caller's own thread, shown by the presenter.
  void ReportFailure(std::error_code code, FailureSite site);

  FailurePresenter m_presenter;
  std::atomic<bool> m_bCancel{false};
  std::atomic<bool>* m_pCancel;  // m_bCancel, or the run's shared flag
  std::atomic<int> m_nWipingPasses{kDefaultWipingPasses};
  std::atomic<int> m_nWorkerPauseMs{kDefaultWorkerPauseMs};
  std::atomic<::Clipboard*> m_pClipboard{nullptr};
  CipherContext m_cipherContext;
  WorkerFilesSlots m_workerFiles;

  std::mutex m_mutex;  // guards what follows, and every close of the cipher context
  std::condition_variable_any m_changed;
  std::optional<Job> m_pendingJob;
  bool m_bWorkerActive = false;  // a worker runs and has not yet posted its final event
  bool m_bJobRunning = false;    // a job runs, its final event included
  bool m_bClosePending = false;
  std::jthread m_thread;  // declared last: it goes first, while the rest still exists
};
