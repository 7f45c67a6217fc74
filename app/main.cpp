// Lockwren, the desktop application.
#include <QApplication>

#include "app/lockwren_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  app::CLockwrenApp lockwren;
  if (!lockwren.InitInstance(app::CLockwrenApp::CommandLinePath(argc, argv))) return 1;
  return application.exec();
}
