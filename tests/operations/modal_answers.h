// SPDX-License-Identifier: GPL-3.0-or-later
// Answers modal dialogs as they open, the way a person at the screen would.
// Each handler is offered the active modal widget every few milliseconds
// until it returns true; then the next handler takes over. A handler that
// returns true has closed its dialog or is done with it.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace optest {

// Where a key typed into a dialog goes: the widget with the keyboard focus,
// or the dialog itself when nothing has it.
inline QWidget* FocusIn(QWidget* dialog) {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == dialog ? focus : dialog;
}

class ModalAnswers {
 public:
  using Handler = std::function<bool(QWidget* dialog)>;

  ModalAnswers() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
  }

  void Then(Handler handler) { m_handlers.push_back(std::move(handler)); }
  bool AllAnswered() const { return m_handlers.empty() && !m_handling; }
  int DialogsSeen() const { return m_seen; }

 private:
  void Poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || m_handlers.empty() || dialog == m_handling) return;
    if (dialog != m_current) {
      m_current = dialog;
      ++m_seen;
    }
    // The handler runs from a timer of its own: a dialog it opens in turn (a
    // message box after OK, say) runs a nested loop in which this poll goes
    // on and the next handler answers that dialog.
    Handler handler = std::move(m_handlers.front());
    m_handlers.pop_front();
    m_handling = dialog;
    QTimer::singleShot(0, dialog, [this, handler, dialog]() mutable {
      const bool done = handler(dialog);
      m_handling = nullptr;
      if (!done) m_handlers.push_front(std::move(handler));
    });
  }

  QTimer m_timer;
  std::deque<Handler> m_handlers;
  QPointer<QWidget> m_current, m_handling;
  int m_seen = 0;
};

}  // namespace optest
