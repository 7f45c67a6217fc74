// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard for a worker: the text is handed to the window
// thread, which places it; the worker does not wait for that.
#pragma once

#include <QObject>
#include <mutex>
#include <string>

#include "engine/clipboard.h"

namespace operations {

class QtClipboard : public ::Clipboard {
 public:
  // Made on the window thread; a text not yet placed when it goes is dropped.
  bool Place(const char16_t* text) override;

 private:
  // Lives on the window thread and places the text there.
  class Receiver : public QObject {
   public:
    explicit Receiver(QtClipboard& owner) : m_owner(owner) {}
    bool event(QEvent* event) override;

   private:
    QtClipboard& m_owner;
  };

  std::mutex m_mutex;  // hands the text from the worker's thread to the window's
  std::u16string m_text;
  Receiver m_receiver{*this};
};

}  // namespace operations
