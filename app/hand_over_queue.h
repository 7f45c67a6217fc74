// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed over from outside (a later start, the command line, a drop)
// wait here until the window is free: no operation runs, no dialog is open.
// Then the longest waiting is shown and, with an operation, that operation
// is started a moment later, from the event loop. Whether the window is free
// is asked again right before the start: a hand-over that finds it busy
// then goes back to the front of the queue.
#pragma once

#include <QObject>
#include <deque>
#include <functional>

#include "app/command_line.h"

class QTimer;

namespace app {

class HandOverQueue : public QObject {
  Q_OBJECT
 public:
  struct Window {
    // True while an operation runs or a dialog is open.
    std::function<bool()> busy;
    // Shows the hand-over's folder and selects its files; false when none
    // of its paths is there any more.
    std::function<bool(const HandOver&)> show;
    // Starts a shown hand-over's operation, with its dialogs.
    std::function<void(HandOverOperation)> start;
  };

  explicit HandOverQueue(Window window, QObject* parent = nullptr);

  // A navigation replaces earlier ones still waiting; operations wait their turn.
  void Add(const HandOver& handOver);
  // Delivers the hand-over that waits longest, if the window is free; else
  // looks again now and then.
  void Deliver();
  bool HasPending() const { return !m_pending.empty(); }

 private:
  void StartShown(const HandOver& handOver);

  Window m_window;
  std::deque<HandOver> m_pending;
  bool m_starting = false;  // between showing one and starting its operation
  QTimer* m_retry = nullptr;
};

}  // namespace app
