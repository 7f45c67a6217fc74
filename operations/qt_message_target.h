// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a worker's messages, as typed events, to a handler on the user
// interface thread; the worker waits until the handler has returned.
#pragma once

#include <functional>

#include "engine/worker_messages.h"
#include "operations/ui_bridge.h"
#include "platform/message_target.h"

namespace operations {

class QtMessageTarget : public platform::MessageTarget {
 public:
  using Handler = std::function<void(const WorkerEvent& event)>;

  QtMessageTarget(const UiBridge& bridge, Handler handler)
      : m_bridge(bridge), m_handler(std::move(handler)) {}

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  const UiBridge& m_bridge;
  Handler m_handler;
};

// The system clipboard, written on the user interface thread.
class QtClipboard : public platform::Clipboard {
 public:
  explicit QtClipboard(const UiBridge& bridge) : m_bridge(bridge) {}
  bool Place(const char16_t* text) override;

 private:
  const UiBridge& m_bridge;
};

}  // namespace operations
