// Shows failure reports in an error task dialog, from any thread.
#pragma once

#include <QString>

#include "engine/failure.h"

class QWidget;

namespace operations {

class TaskDialog;
class UiBridge;

// Fills a task dialog with a report: "Error Code C000A002", the system's
// text, and the function's name behind the expander.
void SetupErrorDialog(TaskDialog& dialog, const FailureReport& report);

// A presenter that shows each report in the error dialog over mainWindow,
// on the user interface thread. A worker that reports waits until the user
// has closed it.
FailurePresenter ErrorDialogPresenter(QWidget* mainWindow, const UiBridge& bridge);

}  // namespace operations
