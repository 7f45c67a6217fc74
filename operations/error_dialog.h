// SPDX-License-Identifier: GPL-3.0-or-later
// Shows failure reports in an error task dialog, on the window thread.
#pragma once

#include <QString>

#include "engine/failure.h"

class QWidget;

namespace operations {

class TaskDialog;

// How a failure's code is shown: "Error Code C000A002" for a status code,
// "Error Code 17 (EEXIST)" for an errno value.
QString ErrorCodeText(const std::error_code& code);

// The content of the error dialog: the system's text, and for a tag that
// did not match, what that means for the user.
QString ErrorContent(const FailureReport& report);

// Fills a task dialog with a report: the code as ErrorCodeText gives it,
// the content, and the function's name behind the expander.
void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report);

// A presenter that shows each report in the error dialog over mainWindow;
// called on the window thread, it returns when the user has closed it.
FailurePresenter ErrorDialogPresenter(QWidget* mainWindow);

}  // namespace operations
