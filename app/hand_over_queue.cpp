// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hand_over_queue.h"

#include <QTimer>

namespace app {

HandOverQueue::HandOverQueue(Window window, QObject* parent)
    : QObject(parent), m_window(std::move(window)), m_retry(new QTimer(this)) {
  // A hand-over that has to wait looks again now and then; the end of an
  // operation also delivers it at once.
  m_retry->setInterval(200);
  connect(m_retry, &QTimer::timeout, this, &HandOverQueue::Deliver);
}

void HandOverQueue::Add(const HandOver& handOver) {
  // The window shows one folder: a navigation still waiting is overtaken
  // by a later one. Operations are each asked about in turn.
  if (handOver.operation == HandOverOperation::kShow)
    std::erase_if(m_pending, [](const HandOver& waiting) {
      return waiting.operation == HandOverOperation::kShow;
    });
  m_pending.push_back(handOver);
  Deliver();
}

void HandOverQueue::Deliver() {
  if (m_pending.empty()) {
    m_retry->stop();
    return;
  }
  // A running operation walks the lists' entries, and an open dialog may
  // be preparing one (the password dialog): the lists stay as they are.
  if (m_starting || m_window.busy()) {
    if (!m_retry->isActive()) m_retry->start();
    return;
  }
  m_retry->stop();
  const HandOver handOver = m_pending.front();
  m_pending.pop_front();
  const bool shown = m_window.show(handOver);
  if (shown && handOver.operation != HandOverOperation::kShow) {
    // The operation's dialogs run loops of their own: not from inside
    // whatever delivered the hand-over (a socket, a drop).
    m_starting = true;
    QTimer::singleShot(0, this, [this, handOver] { StartShown(handOver); });
    return;
  }
  if (!m_pending.empty()) QTimer::singleShot(0, this, &HandOverQueue::Deliver);
}

void HandOverQueue::StartShown(const HandOver& handOver) {
  m_starting = false;
  // Something may have begun since the files were shown (an operation, a
  // dialog): the hand-over waits for it, and is shown again when its turn
  // comes, rather than starting on top of it.
  if (m_window.busy()) {
    m_pending.push_front(handOver);
    Deliver();
    return;
  }
  m_window.start(handOver.operation);
  Deliver();
}

}  // namespace app
