// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

namespace operations {

bool QtClipboard::Place(const char16_t* text) {
  if (!QCoreApplication::instance()) return false;
  {
    std::lock_guard lock(m_mutex);
    m_text = text;
  }
  // Placed by the window thread when it next looks at its events, about
  // when it shows the digest.
  QMetaObject::invokeMethod(
      &m_receiver,
      [this] {
        QString copy;
        {
          std::lock_guard lock(m_mutex);
          copy = QString::fromStdU16String(m_text);
        }
        if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(copy);
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace operations
