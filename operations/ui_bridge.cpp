// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/ui_bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace operations {

struct UiBridge::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool detached = false;
};

namespace {

// One call on its way to the user interface thread.
struct PendingCall {
  bool started = false;
  bool done = false;
  bool abandoned = false;  // the caller stopped waiting; it must not start
};

QEvent::Type CallEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Carries a call across; Qt deletes it on the user interface thread once
// delivered, or with the receiver.
class CallEvent : public QEvent {
 public:
  CallEvent(std::shared_ptr<UiBridge::State> state, std::shared_ptr<PendingCall> pending,
            const std::function<void()>& work)
      : QEvent(CallEventType()),
        m_state(std::move(state)),
        m_pending(std::move(pending)),
        m_work(work) {}

  void Run() {
    {
      std::lock_guard lock(m_state->mutex);
      if (m_pending->abandoned || m_state->detached) return;
      m_pending->started = true;
    }
    m_work();
    std::lock_guard lock(m_state->mutex);
    m_pending->done = true;
    m_state->changed.notify_all();
  }

 private:
  std::shared_ptr<UiBridge::State> m_state;
  std::shared_ptr<PendingCall> m_pending;
  const std::function<void()>& m_work;  // lives while the caller waits, and it waits for Run
};

}  // namespace

class UiBridge::Receiver : public QObject {
 public:
  explicit Receiver(std::shared_ptr<State> state) : m_state(std::move(state)) {}

  bool event(QEvent* event) override {
    // Pairs with the lock that the posting thread took after making the
    // event: Qt hands it over in ways that tools such as ThreadSanitizer
    // cannot see, this lock they can.
    { std::lock_guard lock(m_state->mutex); }
    if (event->type() != CallEventType()) return QObject::event(event);
    static_cast<CallEvent*>(event)->Run();
    return true;
  }

 private:
  std::shared_ptr<State> m_state;
};

UiBridge::UiBridge()
    : m_state(std::make_shared<State>()), m_receiver(std::make_unique<Receiver>(m_state)) {}

UiBridge::~UiBridge() { Detach(); }

bool UiBridge::Call(const std::function<void()>& work) const {
  if (QThread::currentThread() == m_receiver->thread()) {
    {
      std::lock_guard lock(m_state->mutex);
      if (m_state->detached) return false;
    }
    work();
    return true;
  }
  auto pending = std::make_shared<PendingCall>();
  auto* event = new CallEvent(m_state, pending, work);
  {
    // Taken after the event is made and before it is posted: whatever this
    // thread wrote is seen by the user interface thread, which takes the
    // lock before it runs the call.
    std::lock_guard lock(m_state->mutex);
    if (m_state->detached) {
      delete event;
      return false;
    }
  }
  QCoreApplication::postEvent(m_receiver.get(), event);
  std::unique_lock lock(m_state->mutex);
  m_state->changed.wait(lock,
                        [&] { return pending->done || (m_state->detached && !pending->started); });
  if (pending->done) return true;
  pending->abandoned = true;
  return false;
}

void UiBridge::Detach() {
  std::lock_guard lock(m_state->mutex);
  m_state->detached = true;
  m_state->changed.notify_all();
}

}  // namespace operations
