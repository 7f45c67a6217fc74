// SPDX-License-Identifier: GPL-3.0-or-later
// Where a worker thread sends its messages. Send() returns only once the
// receiver has handled the message, so the worker waits for its receiver
// the way a synchronous window message would.
#pragma once

#include <cstdint>

namespace platform {

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
};

// The system clipboard as a worker sees it. Place() returns false when the
// clipboard could not be taken; it is then left as it was.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool Place(const char16_t* text) = 0;
};

}  // namespace platform
