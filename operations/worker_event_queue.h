// SPDX-License-Identifier: GPL-3.0-or-later
// Carries a worker's events to the window thread without making the worker
// wait: Post() queues the event and returns; the window thread hands the
// events to the handler in the order they were posted. Progress that the
// window has not taken yet is replaced by newer progress of the same
// worker, so a fast worker never floods the window.
#pragma once

#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/worker_messages.h"

namespace operations {

class WorkerEventQueue : public QObject, public WorkerEventSink {
  Q_OBJECT
 public:
  using Handler = std::function<void(const WorkerEvent& event)>;

  // Made on the window thread, which the handler runs on. The queue must
  // outlive every worker that posts to it.
  explicit WorkerEventQueue(Handler handler, QObject* parent = nullptr);

  // Any thread; never waits for the window.
  void Post(WorkerEvent event) override;

  // Hands what is queued to the handler, on the window thread. A handler
  // that runs a dialog of its own holds the later events back until it
  // returns, so that they keep their order.
  void Drain();

  // Events posted and not yet handed over.
  std::size_t Waiting() const;

 protected:
  bool event(QEvent* event) override;

 private:
  Handler m_handler;
  mutable std::mutex m_mutex;
  std::deque<WorkerEvent> m_events;
  bool m_drainScheduled = false;
  bool m_draining = false;  // window thread only
};

}  // namespace operations
