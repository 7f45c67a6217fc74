// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of an operation. Each file list owns one and reuses it
// for every operation: SetupOperation prepares it for a new operation,
// SetupNextFile for the next file of the running one.
#pragma once

#include <QByteArray>

#include "operations/task_dialog.h"

namespace operations {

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

 protected:
  void OnVerificationClicked(bool checked) override;

 private:
  void ShowDetails();

  QString m_path;
  QString m_strCopyOnWrite;
};

// The name part of a path, and the path, as the user should read them.
QString DisplayName(const QByteArray& path);
QString DisplayPath(const QByteArray& path);

}  // namespace operations
