// Lockwren, the desktop application.
#include <QApplication>

#include "app/lockwren_app.h"
#include "platform/termination.h"

int main(int argc, char** argv) {
  platform::MakeProcessNonDumpable();  // no key in a core dump
  // SIGTERM, SIGHUP and SIGINT end the window without leaving a partial file behind.
  platform::EndCleanlyOnSignals(nullptr);
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  // The installed desktop file's name: window systems match the window to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.hollowmere.lockwren"));
  app::CLockwrenApp lockwren;
  if (!lockwren.InitInstance(app::CLockwrenApp::CommandLinePath(argc, argv)))
    return lockwren.ExitCode();
  return application.exec();
}
