// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

namespace operations {

bool QtClipboard::Place(const char16_t* text) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  // Queued on the window thread ahead of the worker's final event, so the
  // text is there by the time the window shows the digest.
  QMetaObject::invokeMethod(
      application,
      [copy = QString::fromUtf16(text)] {
        if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(copy);
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace operations
