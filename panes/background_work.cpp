// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/background_work.h"

#include <QThreadPool>
#include <mutex>

namespace panes {

void RunInBackground(std::function<void()> work) {
  // Qt hands work to its pool threads through its own futex-based locks,
  // which ThreadSanitizer does not see. Taking this mutex around the hand-off
  // and again when the work starts makes the order visible to it.
  static std::mutex handOff;
  std::lock_guard lock(handOff);
  QThreadPool::globalInstance()->start([work = std::move(work)] {
    { std::lock_guard seen(handOff); }
    work();
  });
}

}  // namespace panes
