// SPDX-License-Identifier: GPL-3.0-or-later
// Shows failure reports in an error task dialog, on the window thread.
#pragma once

#include <QString>
#include <functional>

#include "engine/failure.h"
#include "operations/failure_words.h"

class QWidget;

namespace operations {

class TaskDialog;

// How a failure's code is shown: "Error Code C000A002" for a status code,
// "Error Code 17 (EEXIST)" for an errno value.
QString ErrorCodeText(const std::error_code& code);

// What the error dialog knows of a failure in an operation on files.
struct FailureContext {
  FailedFile file;
  // What became of the rest of the batch; empty when nothing is to be said.
  QString batchOutcome;
};

// The content of the error dialog: the system's text, and for a tag that
// did not match, what that means for the user. With a context, the first
// line names the file (see FailedFileText) and the batch's outcome follows.
QString ErrorContent(const FailureReport& report, const FailureContext* context = nullptr);

// Fills a task dialog with a report: the code as ErrorCodeText gives it,
// the content, and the function's name behind the expander.
void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report,
                      const FailureContext* context = nullptr);

// Shows a failure of an operation's file; returns when the user has seen it.
using FileFailurePresenter = std::function<void(const FailureReport&, const FailureContext&)>;

// A presenter that shows each report in the error dialog over mainWindow;
// called on the window thread, it returns when the user has closed it.
FailurePresenter ErrorDialogPresenter(QWidget* mainWindow);
FileFailurePresenter FileErrorDialogPresenter(QWidget* mainWindow);

}  // namespace operations
