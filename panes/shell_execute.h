// Running a verb on a file the way the desktop does: "open" with the file's
// default application, "properties" in the file manager's property sheet.
#pragma once

#include <QByteArray>
#include <QUrl>

class QWidget;

namespace panes {

// The file URL of a path, with bytes that are not UTF-8 kept as they are.
QUrl FileUrl(const QByteArray& path);

// Failures are reported through ReportFailure under the name "ShellExecuteEx".
void ShellExecuteVerb(QWidget* window, const char* verb, const QByteArray& path);
void ShellExecuteVerb(QWidget* window, const char* verb, const QUrl& url);

// What the desktop is asked to do; tests put their own in place.
class ShellHandler {
 public:
  virtual ~ShellHandler() = default;
  virtual bool Open(const QUrl& url) = 0;
  virtual bool ShowProperties(const QUrl& url) = 0;
};
void SetShellHandler(ShellHandler* handler);  // null: the desktop's own

}  // namespace panes
