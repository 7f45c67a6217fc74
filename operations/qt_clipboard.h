// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard for a worker: the text is handed to the window
// thread, which places it; the worker does not wait for that.
#pragma once

#include "engine/clipboard.h"

namespace operations {

class QtClipboard : public ::Clipboard {
 public:
  bool Place(const char16_t* text) override;
};

}  // namespace operations
