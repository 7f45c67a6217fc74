// How long the window takes to list a large folder in both file lists, and
// how long the application takes from start to its first paint.
//
//   lockwren_listing_bench list FOLDER [RUNS]   best time of RUNS listings
//   lockwren_listing_bench startup              prints the wall clock (ms since
//                                               the epoch) at the main window's
//                                               first paint, then quits
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "panes/files_view.h"

namespace {

int ListFolder(const QByteArray& folder, int runs) {
  QSplitter window(Qt::Vertical);
  auto* plain = new panes::CFilesView(&window);
  auto* encrypted = new panes::CEncryptedFilesView(&window);
  window.addWidget(plain);
  window.addWidget(encrypted);
  window.resize(1100, 700);
  window.show();
  QApplication::processEvents();
  qint64 best = -1;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (plain->List()->DisplayFolder(folder) != 0 ||
        encrypted->List()->DisplayFolder(folder) != 0) {
      std::fprintf(stderr, "cannot list %s\n", folder.constData());
      return 1;
    }
    window.repaint();  // the lists drawn as the user sees them
    const qint64 ms = timer.elapsed();
    if (best < 0 || ms < best) best = ms;
    // Start the next run from empty lists.
    plain->List()->Model()->Clear();
    encrypted->List()->Model()->Clear();
  }
  plain->List()->DisplayFolder(folder);
  encrypted->List()->DisplayFolder(folder);
  std::printf("%d %d %lld\n", plain->List()->GetItemCount(), encrypted->List()->GetItemCount(),
              static_cast<long long>(best));
  return 0;
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window()->inherits("app::CMainFrame") && !m_done) {
      m_done = true;
      std::printf("%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      std::fflush(stdout);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }

 private:
  bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "startup") == 0) {
    QApplication application(argc, argv);
    FirstPaint watcher;
    application.installEventFilter(&watcher);
    app::CLockwrenApp lockwren;
    // A running Lockwren takes the start over: then there is no window to time.
    if (!lockwren.InitInstance({})) return 1;
    return application.exec();
  }
  if (argc >= 3 && std::strcmp(argv[1], "list") == 0) {
    QApplication application(argc, argv);
    return ListFolder(QByteArray(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 3);
  }
  std::fprintf(stderr, "usage: %s list FOLDER [RUNS] | startup\n", argv[0]);
  return 2;
}
