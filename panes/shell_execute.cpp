#include "panes/shell_execute.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "engine/failure.h"
#include "panes/folder_reader.h"

namespace panes {
namespace {

class DesktopShell : public ShellHandler {
 public:
  bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
  bool ShowProperties(const QUrl& url) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QString::fromLatin1(url.toEncoded())} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
  }
};

ShellHandler* g_pShell = nullptr;

ShellHandler& Shell() {
  static DesktopShell desktop;
  return g_pShell ? *g_pShell : desktop;
}

}  // namespace

void SetShellHandler(ShellHandler* handler) { g_pShell = handler; }

QUrl FileUrl(const QByteArray& path) {
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

void ShellExecuteVerb(QWidget* window, const char* verb, const QUrl& url) {
  (void)window;
  const bool properties = std::strcmp(verb, "properties") == 0;
  const bool ok = url.isValid() && !url.isEmpty() &&
                  (properties ? Shell().ShowProperties(url) : Shell().Open(url));
  if (!ok) ReportFailure(EOPNOTSUPP, "ShellExecuteEx");
}

void ShellExecuteVerb(QWidget* window, const char* verb, const QByteArray& path) {
  // An entry that vanished since it was listed, or none at all.
  if (!EntryExists(path)) {
    ReportFailure(ENOENT, "ShellExecuteEx");
    return;
  }
  ShellExecuteVerb(window, verb, FileUrl(path));
}

}  // namespace panes
