#include "operations/qt_message_target.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

#include "operations/ui_thread.h"

namespace operations {

std::intptr_t QtMessageTarget::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  RunOnUiThread(m_receiver, [&] { m_handler(message, wParam, lParam); });
  return 0;
}

bool QtClipboard::Place(const char16_t* text) {
  bool placed = false;
  RunOnUiThread(qApp, [&] {
    if (QClipboard* clipboard = QApplication::clipboard()) {
      clipboard->setText(QString::fromUtf16(text));
      placed = true;
    }
  });
  return placed;
}

}  // namespace operations
