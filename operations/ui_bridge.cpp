#include "operations/ui_bridge.h"

#include <QMetaObject>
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

}  // namespace

UiBridge::UiBridge(QObject* context) : m_context(context), m_state(std::make_shared<State>()) {}

UiBridge::~UiBridge() { Detach(); }

bool UiBridge::Call(const std::function<void()>& work) const {
  if (QThread::currentThread() == m_context->thread()) {
    {
      std::lock_guard lock(m_state->mutex);
      if (m_state->detached) return false;
    }
    work();
    return true;
  }
  auto pending = std::make_shared<PendingCall>();
  std::shared_ptr<State> state = m_state;
  {
    std::lock_guard lock(state->mutex);
    if (state->detached) return false;
  }
  // work stays valid while this call waits, and the call stops waiting only
  // once work has either run or can no longer start.
  QMetaObject::invokeMethod(
      m_context,
      [state, pending, &work] {
        {
          std::lock_guard lock(state->mutex);
          if (pending->abandoned || state->detached) return;
          pending->started = true;
        }
        work();
        std::lock_guard lock(state->mutex);
        pending->done = true;
        state->changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(state->mutex);
  state->changed.wait(lock,
                      [&] { return pending->done || (state->detached && !pending->started); });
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
