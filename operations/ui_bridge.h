// SPDX-License-Identifier: GPL-3.0-or-later
// Running code on the user interface thread for a worker thread, which waits
// until it has run, as a synchronous window message would. The bridge can be
// let go: from then on, and for a call already waiting, nothing more runs
// and the worker goes on at once, so that a window that closes never waits
// for a worker that waits for the window.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace operations {

class UiBridge {
 public:
  // Made on the user interface thread.
  UiBridge();
  ~UiBridge();
  UiBridge(const UiBridge&) = delete;
  UiBridge& operator=(const UiBridge&) = delete;

  // Runs work on the user interface thread and returns when it has run; on
  // that thread itself, runs it at once. False when it did not run because
  // the bridge has been let go.
  bool Call(const std::function<void()>& work) const;

  // Lets the bridge go; called on the user interface thread.
  void Detach();

  struct State;

 private:
  class Receiver;
  std::shared_ptr<State> m_state;
  std::unique_ptr<Receiver> m_receiver;
};

}  // namespace operations
