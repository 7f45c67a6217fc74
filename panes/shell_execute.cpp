#include "panes/shell_execute.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "panes/folder_reader.h"
#include "panes/pane_services.h"
#include "platform/error.h"

namespace panes {
namespace {

class DesktopShell : public ShellHandler {
 public:
  bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
  bool ShowProperties(const QUrl& url) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QString::fromLatin1(url.toEncoded())} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
  }
};

ShellHandler& Shell(const PaneServices* services) {
  static DesktopShell desktop;
  return services && services->shell ? *services->shell : desktop;
}

void Report(const PaneServices* services, int error) {
  if (services)
    ReportFailure(services->reportFailure, platform::ErrnoError(error), "ShellExecuteEx");
}

}  // namespace

QUrl FileUrl(const QByteArray& path) {
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

void ShellExecuteVerb(const PaneServices* services, const char* verb, const QUrl& url) {
  const bool properties = std::strcmp(verb, "properties") == 0;
  ShellHandler& shell = Shell(services);
  const bool ok =
      url.isValid() && !url.isEmpty() && (properties ? shell.ShowProperties(url) : shell.Open(url));
  if (!ok) Report(services, EOPNOTSUPP);
}

void ShellExecuteVerb(const PaneServices* services, const char* verb, const QByteArray& path) {
  // An entry that vanished since it was listed, or none at all.
  if (!EntryExists(path)) {
    Report(services, ENOENT);
    return;
  }
  ShellExecuteVerb(services, verb, FileUrl(path));
}

}  // namespace panes
