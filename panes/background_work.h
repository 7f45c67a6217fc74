// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace panes {

// Runs work on Qt's thread pool, away from the window thread. Everything
// the work captured is seen complete by the pool thread that runs it.
void RunInBackground(std::function<void()> work);

}  // namespace panes
