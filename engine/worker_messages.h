// SPDX-License-Identifier: GPL-3.0-or-later
// What a worker tells its receiver, as typed events: progress, the start of
// a wipe pass, the start and end of writing a new file (or a wipe pass) to
// the disk, and one
// final event (finished, failed or cancelled) that
// carries everything the receiver needs, the failure reports and a finished
// hash's digest included. A worker posts its events and goes on at once:
// it never waits for a window, a dialog or a user.
#pragma once

#include <string>
#include <vector>

#include "engine/failure.h"

// Which of the three workers.
enum class WorkerKind { Crypt, Hash, Wipe };

// Writing: every byte of a new file is made, and the file is being synced
// and given its name; a cancel still keeps it from appearing. Written: it is
// on the disk under its name, and nothing of it can be cancelled any more.
// A wipe tells the same of each pass: Writing while the pass is synced,
// Written once it is on the disk.
enum class WorkerEventKind { Progress, Pass, Writing, Written, Failed, Finished, Cancelled };

struct WorkerEvent {
  WorkerKind worker = WorkerKind::Crypt;
  WorkerEventKind kind = WorkerEventKind::Progress;
  int percent = 0;  // Progress: 0 to 100
  int pass = 0;     // Pass: from 1
  // Finished hashing: 64 upper-case hexadecimal digits.
  std::u16string digest;
  // Final events: what went wrong, in the order it happened (a file that
  // could not be closed, then why the file failed). Empty: nothing to report.
  std::vector<FailureReport> failures;

  static WorkerEvent Progress(WorkerKind worker, int percent) {
    WorkerEvent event;
    event.worker = worker;
    event.percent = percent;
    return event;
  }
  static WorkerEvent Pass(int pass) {
    WorkerEvent event;
    event.worker = WorkerKind::Wipe;
    event.kind = WorkerEventKind::Pass;
    event.pass = pass;
    return event;
  }
  static WorkerEvent Step(WorkerKind worker, WorkerEventKind kind) {
    WorkerEvent event;
    event.worker = worker;
    event.kind = kind;
    return event;
  }
  static WorkerEvent Final(WorkerKind worker, WorkerEventKind kind, std::u16string digest = {}) {
    WorkerEvent event;
    event.worker = worker;
    event.kind = kind;
    event.digest = std::move(digest);
    return event;
  }

  bool IsFinal() const {
    return kind == WorkerEventKind::Failed || kind == WorkerEventKind::Finished ||
           kind == WorkerEventKind::Cancelled;
  }
};

// Where a worker's events go. Post() is called on the worker's thread and
// must return without waiting for the receiver; the events of one worker
// arrive in the order they were posted.
class WorkerEventSink {
 public:
  virtual void Post(WorkerEvent event) = 0;

 protected:
  ~WorkerEventSink() = default;
};
