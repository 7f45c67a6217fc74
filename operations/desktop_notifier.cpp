// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace operations {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// The urgency hint's levels: normal, and critical for a failure, which
// most desktops keep until the user has seen it.
constexpr uchar kNormal = 1;
constexpr uchar kCritical = 2;

}  // namespace

bool DesktopNotifier::Notify(const DesktopNotice& notice) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
  QVariantMap hints;
  hints.insert("desktop-entry", QStringLiteral("example.hollowmere.lockwren"));
  hints.insert("urgency", QVariant::fromValue(notice.failed ? kCritical : kNormal));
  // Services may read the body as simple markup: a file name such as
  // "<b>.txt" is shown as it is, not as bold text.
  call << QStringLiteral("Lockwren") << 0u << QStringLiteral("lockwren") << notice.title
       << notice.body.toHtmlEscaped() << QStringList() << hints << -1;
  // No reply is awaited: a missing or slow service never holds the window.
  call.setAutoStartService(true);
  return bus.send(call);
}

}  // namespace operations
