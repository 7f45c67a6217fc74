// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/shell_execute.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "panes/folder_reader.h"
#include "panes/pane_services.h"
#include "panes/properties_dlg.h"
#include "platform/error.h"
#include "resources/strings.h"

namespace panes {
namespace {

// xdg-open's exit codes.
constexpr int kOpenerBadArguments = 1;
constexpr int kOpenerFileMissing = 2;
constexpr int kOpenerNoMethod = 3;  // no application, no browser

class XdgShell : public ShellHandler {
 public:
  bool Open(const QUrl& url, const LateFailure& failed) override {
    // Not owned by anything: it must outlive the window, or an application
    // that xdg-open runs in the foreground would end with it. It deletes
    // itself when xdg-open ends.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QString::fromLatin1(url.toEncoded())});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    const bool isFile = url.isLocalFile();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed, answered, isFile](int code, QProcess::ExitStatus status) {
                       if (!*answered && (status != QProcess::NormalExit || code != 0)) {
                         *answered = true;
                         Fail(failed, code, status, isFile);
                       }
                       opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, failed, answered](QProcess::ProcessError error) {
                       if (error != QProcess::FailedToStart || *answered) return;
                       *answered = true;
                       if (failed) failed(ENOENT, res::LoadString(res::IDS_OPENER_MISSING));
                       opener->deleteLater();
                     });
    // Still running after a while: it is the application itself, which may
    // end in an hour with any status; that is not ours to report.
    QTimer::singleShot(kOpenerAnswerMs, opener, [answered] { *answered = true; });
    opener->start();
    return true;
  }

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

 private:
  static void Fail(const LateFailure& failed, int code, QProcess::ExitStatus status, bool isFile) {
    if (!failed) return;
    if (status == QProcess::NormalExit && code == kOpenerNoMethod)
      failed(EOPNOTSUPP, res::LoadString(isFile ? res::IDS_NO_APPLICATION_FOR_FILE
                                                : res::IDS_NO_APPLICATION_FOR_ADDRESS));
    else if (status == QProcess::NormalExit && code == kOpenerFileMissing)
      failed(ENOENT, QString());
    else if (status == QProcess::NormalExit && code == kOpenerBadArguments)
      failed(EINVAL, QString());
    else
      failed(EIO, res::LoadString(res::IDS_OPENER_FAILED));
  }
};

ShellHandler& Shell(const PaneServices* services) {
  return services && services->shell ? *services->shell : DesktopShell();
}

void Report(const PaneServices* services, int error, const QString& why = QString()) {
  if (!services || !services->reportFailure) return;
  FailureReport report =
      MakeFailureReport(platform::ErrnoError(error), FailureSite::OpenWithDesktop);
  if (!why.isEmpty()) {
    if (!report.text.empty()) report.text += '\n';
    report.text += why.toLocal8Bit().toStdString();
  }
  services->reportFailure(report);
}

}  // namespace

ShellHandler& DesktopShell() {
  static XdgShell desktop;
  return desktop;
}

QUrl FileUrl(const QByteArray& path) {
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

void ShellExecuteVerb(const PaneServices* services, QWidget* window, const char* verb,
                      const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return Report(services, EINVAL);
  ShellHandler& shell = Shell(services);
  if (std::strcmp(verb, "properties") == 0) {
    // Where no file manager offers a property sheet, our own dialog does.
    if (!shell.ShowProperties(url)) ShowPropertiesDialog(url, window);
    return;
  }
  const bool asked =
      shell.Open(url, [services](int error, const QString& why) { Report(services, error, why); });
  if (!asked) Report(services, EOPNOTSUPP);
}

void ShellExecuteVerb(const PaneServices* services, QWidget* window, const char* verb,
                      const QByteArray& path) {
  // An entry that vanished since it was listed, or none at all.
  if (!EntryExists(path)) {
    Report(services, ENOENT);
    return;
  }
  ShellExecuteVerb(services, window, verb, FileUrl(path));
}

}  // namespace panes
