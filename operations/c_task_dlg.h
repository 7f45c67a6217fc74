// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of an operation. Each file list owns one and reuses it
// for every operation: SetupOperation prepares it for a new operation,
// SetupNextFile for the next file of the running one.
#pragma once

#include <QByteArray>

#include "engine/job_progress.h"
#include "operations/task_dialog.h"

namespace operations {

// A new file is complete only once it is on the disk: until then the bar
// stops short of its end.
constexpr int kLastPercentBeforeDisk = 99;

class CTaskDlg : public TaskDialog {
  Q_OBJECT
 public:
  explicit CTaskDlg(QWidget* parent = nullptr);

  void SetupOperation(const QByteArray& path, int operation, int pass = 0, int passes = 0);
  void SetupNextFile(const QByteArray& path);

  // Shows the percentage in the bar and the footer.
  void SetProgress(int percent);
  // Enables Close and disables Cancel.
  void FinishButtons();
  // Adds to the file's details why overwriting it cannot reach its old
  // blocks (empty: it can); the next file starts without the warning.
  void SetCopyOnWriteWarning(const QString& warning);
  // A note on the whole operation for the details, shown open (empty: none);
  // it stays from file to file until the next operation.
  void SetOperationNote(const QString& note);

  // Under the bar: which file of how many, the bytes done of all, and the
  // time left once the run has gone on long enough to tell (elapsed: its
  // seconds so far). A finished run tells no time left.
  void ShowJob(const job_progress::JobProgress& job, double elapsed, bool finished = false);
  // The file's bytes (or a wipe pass's) are all written and are being
  // synced: the bar stops short of its end until they are on the disk.
  void ShowWriting();

  // Cancel leaves the dialog open and asks for the cancel by CancelRequested,
  // for an operation whose stop the user should see through (a wipe's file
  // goes in any case). Reset by SetupOperation.
  void SetCancelKeepsOpen(bool keepsOpen) { m_bCancelKeepsOpen = keepsOpen; }
  // A cancel was asked for and the worker has not stopped yet.
  void ShowCancelling();
  // What the finished dialog says it did ("10 files encrypted").
  void ShowDone(const QString& summary);

 signals:
  void CancelRequested();

 protected:
  void OnVerificationClicked(bool checked) override;
  bool OnButtonClicked(int id) override;

 private:
  void ShowDetails();

  QString m_path;
  QString m_strCopyOnWrite;
  QString m_strOperationNote;
  bool m_bCancelKeepsOpen = false;
  bool m_bCancelling = false;  // the footer says so until the file is done with
};

// The name part of a path, and the path, as the user should read them.
QString DisplayName(const QByteArray& path);
QString DisplayPath(const QByteArray& path);

}  // namespace operations
