// SPDX-License-Identifier: GPL-3.0-or-later
// Running a verb on a file the way the desktop does: "open" with the file's
// default application, "properties" in the file manager's property sheet,
// or in a small properties dialog of our own where no file manager offers
// one. Failures are reported under the name "ShellExecuteEx", also those
// that show only after the call: no application for the file's type, no
// browser for an address.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;
class QWidget;

namespace panes {

struct PaneServices;

// The file URL of a path, with bytes that are not UTF-8 kept as they are.
QUrl FileUrl(const QByteArray& path);

// window: what a dialog of ours opens over.
void ShellExecuteVerb(const PaneServices* services, QWidget* window, const char* verb,
                      const QByteArray& path);
void ShellExecuteVerb(const PaneServices* services, QWidget* window, const char* verb,
                      const QUrl& url);

// What the desktop is asked to do; tests put their own in place.
class ShellHandler {
 public:
  // A failure known only after Open has returned: an errno value and a
  // sentence that says what went wrong.
  using LateFailure = std::function<void(int error, const QString& why)>;

  virtual ~ShellHandler() = default;
  // False when the request could not even be made.
  virtual bool Open(const QUrl& url, const LateFailure& failed) = 0;
  // False when no file manager offers a property sheet.
  virtual bool ShowProperties(const QUrl& url) = 0;
};

// The desktop's own: xdg-open, whose answer is awaited for a few seconds
// without holding the window up, and the file manager's D-Bus service.
ShellHandler& DesktopShell();

// How long xdg-open's answer is awaited; an opener still running by then
// has started an application.
constexpr int kOpenerAnswerMs = 10000;

}  // namespace panes
