// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/worker_event_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <optional>

namespace operations {
namespace {

QEvent::Type DrainEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

WorkerEventQueue::WorkerEventQueue(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

void WorkerEventQueue::Post(WorkerEvent event) {
  // Made before the lock is taken and posted after it is let go: the window
  // thread takes the same lock before it looks at anything, so what this
  // thread wrote is seen there also by tools (ThreadSanitizer) that cannot
  // see how Qt hands events over.
  auto drain = std::make_unique<QEvent>(DrainEventType());
  {
    std::lock_guard lock(m_mutex);
    if (event.kind == WorkerEventKind::Progress && !m_events.empty() &&
        m_events.back().kind == WorkerEventKind::Progress &&
        m_events.back().worker == event.worker) {
      m_events.back().percent = event.percent;
      return;  // a drain is already on its way for the progress it replaces
    }
    m_events.push_back(std::move(event));
    if (m_drainScheduled) return;
    m_drainScheduled = true;
  }
  QCoreApplication::postEvent(this, drain.release());
}

bool WorkerEventQueue::event(QEvent* event) {
  { std::lock_guard lock(m_mutex); }
  if (event->type() != DrainEventType()) return QObject::event(event);
  Drain();
  return true;
}

void WorkerEventQueue::Drain() {
  {
    std::lock_guard lock(m_mutex);
    m_drainScheduled = false;
  }
  // A drain called from inside the handler (a dialog's loop) leaves the
  // events to the one already running.
  if (m_draining) return;
  m_draining = true;
  for (;;) {
    std::optional<WorkerEvent> event;
    {
      std::lock_guard lock(m_mutex);
      if (m_events.empty()) break;
      event = std::move(m_events.front());
      m_events.pop_front();
    }
    m_handler(*event);
  }
  m_draining = false;
}

std::size_t WorkerEventQueue::Waiting() const {
  std::lock_guard lock(m_mutex);
  return m_events.size();
}

}  // namespace operations
