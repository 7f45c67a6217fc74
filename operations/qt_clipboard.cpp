// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QString>
#include <memory>

namespace operations {
namespace {

QEvent::Type PlaceEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

bool QtClipboard::Place(const char16_t* text) {
  if (!QCoreApplication::instance()) return false;
  // Made before the lock and posted after it: the window thread takes the
  // lock before it reads the text (see WorkerEventQueue::Post).
  auto place = std::make_unique<QEvent>(PlaceEventType());
  {
    std::lock_guard lock(m_mutex);
    m_text = text;
  }
  // Placed by the window thread when it next looks at its events, about
  // when it shows the digest.
  QCoreApplication::postEvent(&m_receiver, place.release());
  return true;
}

bool QtClipboard::Receiver::event(QEvent* event) {
  QString text;
  {
    std::lock_guard lock(m_owner.m_mutex);
    text = QString::fromStdU16String(m_owner.m_text);
  }
  if (event->type() != PlaceEventType()) return QObject::event(event);
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(text);
  return true;
}

}  // namespace operations
