// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/qt_message_target.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

namespace operations {

std::intptr_t QtMessageTarget::Send(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  const std::optional<WorkerEvent> event = DecodeWorkerMessage(message, wParam, lParam);
  if (event) m_bridge.Call([&] { m_handler(*event); });
  return 0;
}

bool QtClipboard::Place(const char16_t* text) {
  bool placed = false;
  m_bridge.Call([&] {
    if (QClipboard* clipboard = QApplication::clipboard()) {
      clipboard->setText(QString::fromUtf16(text));
      placed = true;
    }
  });
  return placed;
}

}  // namespace operations
