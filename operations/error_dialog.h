// Shows failure reports in an error task dialog, from any thread.
#pragma once

#include <QString>

#include "engine/failure.h"

class QWidget;

namespace operations {

class TaskDialog;

// Fills a task dialog with a report: "Error Code C000A002", the system's
// text, and the function's name behind the expander.
void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report);

// Makes every ReportFailure show the error dialog over mainWindow. A worker
// that reports waits until the user has closed it.
void InstallFailurePresenter(QWidget* mainWindow);

}  // namespace operations
