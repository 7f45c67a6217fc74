// SPDX-License-Identifier: GPL-3.0-or-later
// What the panes need from the rest of the application: where operations
// go, how the desktop opens files, and how failures are shown. The main
// window hands one set to its views and lists; tests hand their own.
#pragma once

#include "engine/failure.h"
#include "panes/operation_launcher.h"

namespace panes {

class ShellHandler;

struct PaneServices {
  OperationLauncher* launcher = nullptr;  // not owned; null: operations do nothing
  ShellHandler* shell = nullptr;          // not owned; null: the desktop's own
  FailurePresenter reportFailure;         // null: failures are not shown
};

// True while an operation runs, so that no second one can start.
inline bool OperationRunning(const PaneServices* services) {
  return services && services->launcher && services->launcher->IsBusy();
}

}  // namespace panes
