// Running a verb on a file the way the desktop does: "open" with the file's
// default application, "properties" in the file manager's property sheet.
#pragma once

#include <QByteArray>
#include <QUrl>

namespace panes {

struct PaneServices;

// The file URL of a path, with bytes that are not UTF-8 kept as they are.
QUrl FileUrl(const QByteArray& path);

// Failures are reported through the services under the name "ShellExecuteEx".
void ShellExecuteVerb(const PaneServices* services, const char* verb, const QByteArray& path);
void ShellExecuteVerb(const PaneServices* services, const char* verb, const QUrl& url);

// What the desktop is asked to do; tests put their own in place.
class ShellHandler {
 public:
  virtual ~ShellHandler() = default;
  virtual bool Open(const QUrl& url) = 0;
  virtual bool ShowProperties(const QUrl& url) = 0;
};

}  // namespace panes
