// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notice as the notification service receives it, through a
// real session bus (the suite runs under dbus-run-session) with a small
// service of our own in the desktop's place; and nothing, without error,
// when there is no bus at all.

#include "operations/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/gui/eventually.h"

using namespace operations;

namespace {

struct Received {
  QString appName, icon, summary, body;
  QStringList actions;
  QVariantMap hints;
  int timeout = 0;
};

// Answers Notify as a desktop's notification service would, and keeps what
// it was given.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  std::vector<Received> received;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout) {
    Q_UNUSED(replacesId);
    received.push_back({appName, icon, summary, body, actions, hints, timeout});
    return static_cast<uint>(received.size());
  }
};

TEST(DesktopNotifierOnTheSessionBus, HandsTheNoticeToTheNotificationService) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
  FakeNotificationService service;
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &service,
                                 QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));

  struct Case {
    DesktopNotice notice;
    QString body;  // as the service receives it: markup characters escaped
    int urgency;
  };
  const Case cases[] = {
      {{"Encryption finished", "10 files were encrypted.", false}, "10 files were encrypted.", 1},
      {{"Decryption failed", "<b>&.lwx: wrong\n2 of 4 files were decrypted", true},
       "&lt;b&gt;&amp;.lwx: wrong\n2 of 4 files were decrypted",
       2},
  };
  DesktopNotifier notifier;
  for (const Case& c : cases) EXPECT_TRUE(notifier.Notify(c.notice));
  ASSERT_EVENTUALLY_EQ(service.received.size(), std::size(cases), 5000);
  // Each notice is a call of its own, and the bus need not deliver them in
  // the order they were sent: each is found by its title.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice.title.toStdString());
    const auto found = std::find_if(service.received.begin(), service.received.end(),
                                    [&](const Received& r) { return r.summary == c.notice.title; });
    ASSERT_NE(found, service.received.end());
    const Received& got = *found;
    EXPECT_EQ(got.appName, "Lockwren");
    EXPECT_EQ(got.icon, "lockwren");
    EXPECT_EQ(got.body, c.body);
    EXPECT_TRUE(got.actions.isEmpty());
    EXPECT_EQ(got.hints.value("desktop-entry").toString(), "example.hollowmere.lockwren");
    EXPECT_EQ(got.hints.value("urgency").toInt(), c.urgency);
    EXPECT_EQ(got.timeout, -1);
  }
  bus.unregisterService("org.freedesktop.Notifications");
  bus.unregisterObject("/org/freedesktop/Notifications");
}

TEST(DesktopNotifierWithoutABus, SendsNothingAndSaysSo) {
  ASSERT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run without a session bus";
  DesktopNotifier notifier;
  EXPECT_FALSE(notifier.Notify({"Encryption finished", "1 file", false}));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "desktop_notifier_test.moc"
