// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one run of an operation over a list's files holds, in one
// place: the operation with its thread and key, the record its worker reads,
// the files taken from the list and how far the run has got, and the lists
// and progress dialog it works with. The launcher owns the run; the lists
// hand it paths and are refreshed with what it made.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/job_progress.h"
#include "engine/operation.h"
#include "operations/c_task_dlg.h"

namespace panes {
class ShellListView;
}

namespace operations {

// Whether something is at the path (an empty path names nothing).
bool FileExists(const QByteArray& path);

class OperationRun {
 public:
  explicit OperationRun(std::unique_ptr<Operation> operation) : m_operation(std::move(operation)) {}

  Operation& GetOperation() { return *m_operation; }
  const Operation& GetOperation() const { return *m_operation; }
  OperationRecord& Record() { return m_record; }

  // The files, in list order, as they were chosen; the run starts at the first.
  void TakeFiles(std::vector<QByteArray> files) {
    m_pending = std::move(files);
    m_nextItem = 0;
    m_fileCount = static_cast<int>(m_pending.size());
    m_filesDone = 0;
  }
  const std::vector<QByteArray>& Files() const { return m_pending; }
  // Takes the next file that still exists; false when none is left or the
  // run was cancelled.
  bool TakeNextFile(QByteArray* path);
  // Whether a file still waits after the one just taken.
  bool AnotherFileLeft() const;
  // The file taken last and those after it that still exist.
  std::vector<QByteArray> ExistingPendingFiles() const;
  // Forgets the files; nothing more is started.
  void DropFiles() {
    m_pending.clear();
    m_nextItem = 0;
  }
  // Where the file taken last stands among the files, from 0.
  std::size_t CurrentIndex() const { return m_nextItem > 0 ? m_nextItem - 1 : 0; }
  // The files after the one taken last, none of them started.
  std::size_t FilesNotStarted() const { return m_pending.size() - m_nextItem; }

  // How many files the run took, and how many of them it has finished: what
  // the user is told when the run stops or ends. Dropping the files keeps both.
  int FileCount() const { return m_fileCount; }
  int FilesDone() const { return m_filesDone; }
  void FileDone() { ++m_filesDone; }

  // The list whose files the run took, whose progress dialog it uses.
  panes::ShellListView* list = nullptr;
  // A second list that a wipe takes files from, refreshed with the first.
  panes::ShellListView* alsoWiped = nullptr;
  QPointer<CTaskDlg> dialog;
  WorkerKind worker = WorkerKind::Crypt;

  // The whole run as the progress dialog tells it.
  job_progress::JobProgress job;
  double startedAt = 0;  // seconds, on the launcher's clock
  int pass = 0;          // of the file running, as last told
  int percent = 0;       // of its pass, or of the file

 private:
  std::unique_ptr<Operation> m_operation;
  OperationRecord m_record;
  std::vector<QByteArray> m_pending;
  std::size_t m_nextItem = 0;  // the next of the files still to be processed
  int m_fileCount = 0;
  int m_filesDone = 0;
};

}  // namespace operations
