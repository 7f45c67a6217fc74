// Delivers a worker's messages to a handler on the user interface thread;
// the worker waits until the handler has returned.
#pragma once

#include <QObject>
#include <functional>

#include "platform/message_target.h"

namespace operations {

class QtMessageTarget : public platform::MessageTarget {
 public:
  using Handler = std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

  QtMessageTarget(QObject* receiver, Handler handler)
      : m_receiver(receiver), m_handler(std::move(handler)) {}

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  QObject* m_receiver;
  Handler m_handler;
};

// The system clipboard, written on the user interface thread.
class QtClipboard : public platform::Clipboard {
 public:
  bool Place(const char16_t* text) override;
};

}  // namespace operations
