// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window takes to list a large folder in both file lists, and
// how long the application takes from start to its first paint.
//
//   lockwren_listing_bench list FOLDER [RUNS]   best time of RUNS listings
//   lockwren_listing_bench startup              prints the wall clock (ms since
//                                               the epoch) at the main window's
//                                               first paint, then quits
//   lockwren_listing_bench follow FOLDER COUNT  shows the empty FOLDER while
//                                               another thread fills it with
//                                               COUNT files, as another program
//                                               would; prints the lists' updates,
//                                               the longest the window did not
//                                               answer (ms) and how long after
//                                               the last file they showed all
//   lockwren_listing_bench open FOLDER          starts the window on FOLDER;
//                                               prints the wall clock (ms since
//                                               the epoch) at its first paint
//                                               with files in the list, when
//                                               both lists hold the whole
//                                               folder, those counts and the
//                                               peak resident memory (KiB)
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "panes/files_view.h"
#include "panes/shell_list_view.h"

namespace {

// The window's two lists, one above the other, shown at a usual size.
struct BothLists {
  QSplitter window{Qt::Vertical};
  panes::CFilesView* plain = new panes::CFilesView(&window);
  panes::CEncryptedFilesView* encrypted = new panes::CEncryptedFilesView(&window);

  BothLists() {
    window.addWidget(plain);
    window.addWidget(encrypted);
    window.resize(1100, 700);
    window.show();
  }
  // Both lists from one reading, waited for until they hold the whole
  // folder in order (a large folder is read and sorted off the window
  // thread).
  bool Display(const QByteArray& folder) {
    if (panes::ShellListView::DisplayFolderIn({plain->List(), encrypted->List()}, folder) != 0) {
      std::fprintf(stderr, "cannot list %s\n", folder.constData());
      return false;
    }
    while (Busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return true;
  }
  bool Busy() const {
    for (panes::ShellListView* list : {plain->List(), encrypted->List()})
      if (list->IsLoading() || list->Model()->IsSorting()) return true;
    return false;
  }
  int Shown() const { return plain->List()->GetItemCount() + encrypted->List()->GetItemCount(); }
};

int ListFolder(const QByteArray& folder, int runs) {
  BothLists lists;
  auto* plain = lists.plain;
  auto* encrypted = lists.encrypted;
  QApplication::processEvents();
  qint64 best = -1;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (!lists.Display(folder)) return 1;
    lists.window.repaint();  // the lists drawn as the user sees them
    const qint64 ms = timer.elapsed();
    if (best < 0 || ms < best) best = ms;
    // Start the next run from empty lists.
    plain->List()->Model()->Clear();
    encrypted->List()->Model()->Clear();
  }
  lists.Display(folder);
  std::printf("%d %d %lld\n", plain->List()->GetItemCount(), encrypted->List()->GetItemCount(),
              static_cast<long long>(best));
  return 0;
}

int FollowFolder(const QByteArray& folder, int count) {
  BothLists lists;
  auto* plain = lists.plain;
  if (!lists.Display(folder)) return 1;
  int updates = 0;
  QObject::connect(plain->List(), &panes::ShellListView::EntriesChanged, [&] { ++updates; });

  // The window's answer: a timer that should tick every few milliseconds.
  constexpr int kTickMs = 5;
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0;
  qint64 longestStall = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longestStall = std::max(longestStall, now - lastTick);
    lastTick = now;
  });
  ticks.start(kTickMs);

  std::atomic<qint64> filledAt{-1};
  std::thread writer([&] {
    for (int i = 0; i < count; ++i) {
      const std::string name =
          folder.toStdString() + "/file_" + std::to_string(i) + (i % 10 == 9 ? ".lwx" : ".txt");
      std::ofstream(name) << i;
    }
    filledAt = clock.elapsed();
  });
  QTimer done;
  QObject::connect(&done, &QTimer::timeout, [&] {
    const int shown = lists.Shown();
    if ((filledAt >= 0 && shown == count) || clock.elapsed() > 600000) QApplication::quit();
  });
  done.start(kTickMs);
  QApplication::exec();
  writer.join();
  const int shown = lists.Shown();
  if (shown != count) {
    std::fprintf(stderr, "the lists show %d of %d files\n", shown, count);
    return 1;
  }
  std::printf("%d %lld %lld\n", updates, static_cast<long long>(longestStall),
              static_cast<long long>(clock.elapsed() - filledAt));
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

// The window opened on a folder: when it first shows files, when it shows
// them all, and how much memory that took at most.
class OpenFolder : public QObject {
 public:
  explicit OpenFolder(app::CMainFrame** frame) : m_frame(frame) {
    m_check.setInterval(5);
    connect(&m_check, &QTimer::timeout, this, [this] { Check(); });
    m_check.start();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_firstPaint < 0 && *m_frame && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == *m_frame &&
        ((*m_frame)->FilesList()->GetItemCount() > 0 || !(*m_frame)->FilesList()->IsLoading()))
      m_firstPaint = QDateTime::currentMSecsSinceEpoch();
    return false;
  }

 private:
  void Check() {
    app::CMainFrame* frame = *m_frame;
    if (!frame || m_firstPaint < 0) return;
    auto* plain = frame->FilesList();
    auto* encrypted = frame->EncryptedList();
    if (plain->IsLoading() || encrypted->IsLoading() || plain->Model()->IsSorting() ||
        encrypted->Model()->IsSorting())
      return;
    frame->repaint();
    const qint64 all = QDateTime::currentMSecsSinceEpoch();
    long peakKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) peakKiB = std::atol(line.c_str() + 6);
    std::printf("%lld %lld %d %d %ld\n", static_cast<long long>(m_firstPaint),
                static_cast<long long>(all), plain->GetItemCount(), encrypted->GetItemCount(),
                peakKiB);
    std::fflush(stdout);
    m_check.stop();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }

  app::CMainFrame** m_frame;
  QTimer m_check;
  qint64 m_firstPaint = -1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "open") == 0) {
    QApplication application(argc, argv);
    app::CMainFrame* frame = nullptr;
    OpenFolder watcher(&frame);
    application.installEventFilter(&watcher);
    app::CLockwrenApp lockwren;
    if (!lockwren.InitInstance({app::HandOverOperation::kShow, {QByteArray(argv[2])}})) return 1;
    frame = lockwren.MainFrame();
    return application.exec();
  }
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
  if (argc >= 4 && std::strcmp(argv[1], "follow") == 0) {
    QApplication application(argc, argv);
    return FollowFolder(QByteArray(argv[2]), std::atoi(argv[3]));
  }
  std::fprintf(stderr,
               "usage: %s list FOLDER [RUNS] | startup | follow FOLDER COUNT | open FOLDER\n",
               argv[0]);
  return 2;
}
