// SPDX-License-Identifier: GPL-3.0-or-later
// Large folders in the file lists: read in batches off the window thread,
// sorted without stopping the window, and followed while other programs
// change them.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>

#include "panes/files_view.h"
#include "panes/folder_load.h"
#include "panes/folder_watch.h"
#include "panes/shell_list_ctrls.h"
#include "tests/gui/gui_test_support.h"

namespace {

using guitest::GuiTest;
using guitest::Names;
using guitest::ScratchFolder;
using panes::CShellListCtrlEncryptedFiles;
using panes::CShellListCtrlFiles;

// Runs the event loop until done() holds or timeoutMs pass; says which.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

bool Settled(const panes::ShellListView& list) {
  return !list.IsLoading() && !list.Model()->IsSorting();
}

// Notes the longest time the event loop did not come round to a timer
// that asks to run every few milliseconds: how long the window would not
// have answered the user. Beside it, the longest stretch of processor time
// the window thread spent between two rounds: the work it did in one
// piece, whatever else the machine was doing meanwhile.
class StallMeter : public QObject {
 public:
  StallMeter() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, [this] {
      m_longest = std::max(m_longest, m_sinceTick.restart());
      const qint64 busy = ThreadCpuMs();
      m_longestBusy = std::max(m_longestBusy, busy - m_busyAtTick);
      m_busyAtTick = busy;
      ++m_ticks;
    });
    m_sinceTick.start();
    m_busyAtTick = ThreadCpuMs();
    m_timer.start();
  }
  qint64 LongestMs() const { return m_longest; }
  qint64 LongestBusyMs() const { return m_longestBusy; }
  int Ticks() const { return m_ticks; }

 private:
  static qint64 ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
  }

  QTimer m_timer;
  QElapsedTimer m_sinceTick;
  qint64 m_longest = 0;
  qint64 m_longestBusy = 0;
  qint64 m_busyAtTick = 0;
  int m_ticks = 0;
};

// A folder on tmpfs (fast to fill and to empty) with count empty files:
// every tenth one encrypted, a few hidden and unfinished ones.
class BigFolder {
 public:
  explicit BigFolder(int count) {
    char templ[] = "/dev/shm/lockwren-listing-XXXXXX";
    if (!mkdtemp(templ)) return;
    m_path = templ;
    char name[64];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "%s/f%07d%s", templ, i, i % 10 == 9 ? ".lwx" : ".txt");
      const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        m_path.clear();
        return;
      }
      ::close(fd);
    }
  }
  ~BigFolder() {
    if (m_path.isEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path.toStdString(), ignored);
  }
  QByteArray Path() const { return m_path; }

 private:
  QByteArray m_path;
};

// The two lists as the window shows them, one above the other.
struct BothLists {
  QSplitter window{Qt::Vertical};
  panes::CFilesView* plain = new panes::CFilesView(&window);
  panes::CEncryptedFilesView* encrypted = new panes::CEncryptedFilesView(&window);
  BothLists() {
    window.addWidget(plain);
    window.addWidget(encrypted);
    window.resize(1000, 700);
    window.show();
  }
  std::vector<panes::ShellListView*> Lists() const { return {plain->List(), encrypted->List()}; }
};

class ListingTest : public GuiTest {};

// The window keeps answering while a folder of a million entries is read
// into both lists and then sorted by another column. The bound is a
// responsiveness check, not a speed test: the work itself may take many
// seconds on a slow machine, but no single piece of it done on the window
// thread may keep the user waiting: no piece of it takes the window thread
// 100 ms of processor time. Sorting also stays within 100 ms by the clock,
// and so, on a quiet machine, does reading: its longest step, when the rest
// of a huge folder lands in the lists at once, measured 24-42 ms, against
// up to 254 ms of processor time (427 ms by the clock) when the list was a
// tree that laid out every row and the folder's watch and its closing were
// done on the window thread (that step came in one run of two or three).
// Now and then the whole process pauses for about 100 ms on this two-core
// machine (a thread that watched the window thread's ticks did not run
// either), so the clock's bound for reading leaves room for a busy machine.
constexpr qint64 kLongestWindowWorkMs = 100;
constexpr qint64 kLongestReadingStallMs = 300;
constexpr qint64 kLongestSortingStallMs = 100;

TEST_F(ListingTest, AMillionEntriesNeverStopTheWindow) {
  constexpr int kCount = 1000000;
  const BigFolder folder(kCount);
  if (folder.Path().isEmpty()) GTEST_SKIP() << "no room for a million files on /dev/shm";
  BothLists both;
  panes::ShellListView* plain = both.plain->List();
  panes::ShellListView* encrypted = both.encrypted->List();
  QCoreApplication::processEvents();

  StallMeter meter;
  QTimer::singleShot(0,
                     [&] { panes::ShellListView::DisplayFolderIn(both.Lists(), folder.Path()); });
  ASSERT_TRUE(WaitFor([&] { return plain->HasFolder() && Settled(*plain) && Settled(*encrypted); },
                      300000));
  EXPECT_EQ(plain->GetItemCount(), kCount - kCount / 10);
  EXPECT_EQ(encrypted->GetItemCount(), kCount / 10);
  // In name order once all is read.
  EXPECT_EQ(plain->GetItemText(0, panes::kColName), QStringLiteral("f0000000.txt"));
  EXPECT_EQ(plain->GetItemText(plain->GetItemCount() - 1, panes::kColName),
            QStringLiteral("f0999998.txt"));
  EXPECT_GT(meter.Ticks(), 10);
  EXPECT_LT(meter.LongestBusyMs(), kLongestWindowWorkMs) << "reading";
  EXPECT_LT(meter.LongestMs(), kLongestReadingStallMs) << "reading";

  // Sorted by name backwards, with an entry selected: the selection moves along.
  plain->SetSelected(5, true);
  StallMeter sorting;
  plain->HeaderClicked(panes::kColName, false);
  ASSERT_TRUE(WaitFor([&] { return Settled(*plain); }, 300000));
  EXPECT_EQ(plain->GetItemText(0, panes::kColName), QStringLiteral("f0999998.txt"));
  EXPECT_EQ(plain->GetSelectedPaths(), std::vector<QByteArray>{folder.Path() + "/f0000005.txt"});
  EXPECT_LT(sorting.LongestBusyMs(), kLongestWindowWorkMs) << "sorting";
  EXPECT_LT(sorting.LongestMs(), kLongestSortingStallMs) << "sorting";
}

// A folder larger than what is read at once comes in batches: the call
// returns with part of it, the rest follows, and the end result is whole
// and in order.
TEST_F(ListingTest, LargeFolderArrivesInBatchesAndEndsSorted) {
  ScratchFolder dir;
  constexpr int kCount = 3 * panes::FolderLoad::kFirstPartEntries;
  for (int i = kCount - 1; i >= 0; --i)
    dir.File(QByteArray("n") + QByteArray::number(i) + (i % 4 == 3 ? ".lwx" : ".txt"));
  BothLists both;
  panes::ShellListView* plain = both.plain->List();
  panes::ShellListView* encrypted = both.encrypted->List();
  int progressReports = 0;
  QObject::connect(plain, &panes::ShellListView::LoadProgress, plain,
                   [&](int entries) { progressReports += entries > 0; });
  EXPECT_EQ(panes::ShellListView::DisplayFolderIn(both.Lists(), dir.Path()), 0);
  EXPECT_TRUE(plain->IsLoading());
  EXPECT_LT(plain->GetItemCount() + encrypted->GetItemCount(), kCount);
  ASSERT_TRUE(WaitFor([&] { return Settled(*plain) && Settled(*encrypted); }));
  EXPECT_GT(progressReports, 0);
  EXPECT_EQ(plain->GetItemCount(), kCount * 3 / 4);
  EXPECT_EQ(encrypted->GetItemCount(), kCount / 4);
  const std::vector<std::string> names = Names(*plain);
  EXPECT_EQ(names.front(), "n0.txt");
  EXPECT_EQ(names[1], "n1.txt");
  EXPECT_EQ(names.back(), "n" + std::to_string(kCount - 2) + ".txt");  // numbers by value
  EXPECT_EQ(Names(*encrypted).front(), "n3.lwx");
}

// Showing another folder while a large one is still read: nothing of the
// first one turns up later.
TEST_F(ListingTest, AnotherFolderStopsTheReadingUnderWay) {
  ScratchFolder big;
  for (int i = 0; i < 4 * panes::FolderLoad::kFirstPartEntries; ++i)
    big.File(QByteArray("big") + QByteArray::number(i));
  ScratchFolder small;
  small.File("only.txt");
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  list.DisplayFolder(big.Path());
  ASSERT_TRUE(list.IsLoading());
  list.DisplayFolder(small.Path());
  EXPECT_FALSE(list.IsLoading());
  // Whatever the other thread had read by now has nowhere to go.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(Names(list), std::vector<std::string>{"only.txt"});
}

// Sorting more entries than are sorted at once happens on another thread:
// the rows keep their order until it is done, then all move at once.
TEST_F(ListingTest, LargeSortRunsBesideTheWindow) {
  panes::ShellListModel model;
  std::vector<panes::ListEntry> entries;
  const int count = panes::ShellListModel::kSortInPlaceLimit + 500;
  for (int i = 0; i < count; ++i) {
    panes::ListEntry e;
    e.name = "e" + QByteArray::number(i);
    e.display = QString::fromLatin1(e.name);
    e.size = (i * 7919) % count;  // every size once, shuffled
    entries.push_back(std::move(e));
  }
  model.SetEntries(std::move(entries));
  const QPersistentModelIndex tracked = model.index(10, 0);  // size 79190 % count
  const std::int64_t trackedSize = model.Entry(10).size;
  int sorted = 0;
  QObject::connect(&model, &panes::ShellListModel::Sorted, [&] { ++sorted; });
  model.SortBy({panes::SortKey{panes::kColSize, false}});
  EXPECT_TRUE(model.IsSorting());
  EXPECT_EQ(model.Entry(0).name, QByteArray("e0"));  // not yet moved
  ASSERT_TRUE(WaitFor([&] { return !model.IsSorting(); }));
  EXPECT_EQ(sorted, 1);
  for (int row = 0; row < count; ++row) ASSERT_EQ(model.Entry(row).size, count - 1 - row) << row;
  EXPECT_EQ(model.Entry(tracked.row()).size, trackedSize);

  // A change to the entries while a sorting runs drops its result.
  model.SortBy({panes::SortKey{panes::kColSize, true}});
  ASSERT_TRUE(model.IsSorting());
  panes::ListEntry extra;
  extra.name = "extra";
  extra.display = "extra";
  extra.size = -5;
  model.AddEntries({extra}, false);
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(sorted, 1);
  EXPECT_EQ(model.Entry(count).name, QByteArray("extra"));  // left where it was put
}

// What the lists never examine: entries no list could show are turned
// down by their name and the kind the folder tells.
TEST(ListFilter, TurnsDownWhatNoListShows) {
  using K = panes::EntryKind;
  struct Case {
    const char* name;
    std::optional<K> kind;
    bool hiddenShown;
    bool listed;
  };
  const Case cases[] = {
      {"a.txt", K::Regular, false, true},
      {"a.txt", std::nullopt, false, true},  // kind unknown: it has to be looked at
      {"sub", K::Folder, false, false},
      {"link", K::Link, false, false},
      {"pipe", K::Other, false, false},
      {".profile", K::Regular, false, false},
      {".profile", K::Regular, true, true},
      {".lockwren-123.part", K::Regular, false, false},
      {".lockwren-123.part", K::Regular, true, false},  // never, hidden files shown or not
      {".lockwren-notes.txt", K::Regular, true, true},
  };
  for (const Case& c : cases) {
    panes::ListFilter filter;
    filter.showHidden = c.hiddenShown;
    EXPECT_EQ(panes::MayList(filter, c.name, c.kind), c.listed) << c.name << ' ' << c.hiddenShown;
  }
}

// Hidden files show only when asked for; this program's unfinished files
// never do.
TEST_F(ListingTest, HiddenFilesFollowTheToggle) {
  ScratchFolder dir;
  dir.File("seen.txt");
  dir.File(".hidden.txt");
  dir.File(".hidden.lwx");
  dir.File(".lockwren-42.part");
  CShellListCtrlFiles plain;
  CShellListCtrlEncryptedFiles encrypted;
  for (panes::ShellListView* list :
       {static_cast<panes::ShellListView*>(&plain), static_cast<panes::ShellListView*>(&encrypted)})
    list->SetServices(&m_services);
  const std::vector<panes::ShellListView*> lists = {&plain, &encrypted};
  panes::ShellListView::DisplayFolderIn(lists, dir.Path());
  EXPECT_EQ(Names(plain), std::vector<std::string>{"seen.txt"});
  EXPECT_TRUE(Names(encrypted).empty());
  plain.SetShowHidden(true);
  encrypted.SetShowHidden(true);
  panes::ShellListView::DisplayFolderIn(lists, dir.Path());
  EXPECT_EQ(Names(plain), (std::vector<std::string>{".hidden.txt", "seen.txt"}));
  EXPECT_EQ(Names(encrypted), std::vector<std::string>{".hidden.lwx"});
  // One list showing hidden files does not make the other show them.
  encrypted.SetShowHidden(false);
  panes::ShellListView::DisplayFolderIn(lists, dir.Path());
  EXPECT_EQ(Names(plain), (std::vector<std::string>{".hidden.txt", "seen.txt"}));
  EXPECT_TRUE(Names(encrypted).empty());
}

// Another program renames the selected file: the selection follows it.
// Another one grows a file: its size follows, though the folder itself
// reports no change.
TEST_F(ListingTest, FollowsRenamesAndSizesMadeElsewhere) {
  ScratchFolder dir;
  const QByteArray selected = dir.File("chosen.txt", 10);
  const QByteArray growing = dir.File("growing.txt", 10);
  dir.File("other.txt", 10);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  list.DisplayFolder(dir.Path());
  ASSERT_EQ(list.SelectPaths({selected}), 1);

  ASSERT_EQ(::rename(selected.constData(), (dir.Path() + "/renamed.txt").constData()), 0);
  ASSERT_TRUE(WaitFor([&] { return list.FindItemPrefix("renamed") >= 0; }, 20000));
  EXPECT_EQ(list.GetSelectedPaths(), std::vector<QByteArray>{dir.Path() + "/renamed.txt"});

  const int row = list.FindItemPrefix("growing");
  ASSERT_GE(row, 0);
  const QString before = list.GetItemText(row, panes::kColSize);
  {
    QFile file(QString::fromUtf8(growing));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(5000, 'x'));
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        const int r = list.FindItemPrefix("growing");
        return r >= 0 && list.GetItemText(r, panes::kColSize) != before;
      },
      20000));
  EXPECT_EQ(list.GetItemText(list.FindItemPrefix("growing"), panes::kColSize),
            QStringLiteral("4.9 KB"));
  EXPECT_EQ(list.GetSelectedPaths(), std::vector<QByteArray>{dir.Path() + "/renamed.txt"});
}

TEST(SizeColumn, HumanSizesAsFileManagersShowThem) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1,023 bytes"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {10 * 1024, "10 KB"},
      {1023 * 1024, "1.0 MB"},  // never "1,023 KB"
      {1572864LL * 1024, "1.5 GB"},
      {5LL * 1024 * 1024 * 1024, "5.0 GB"},
      {120LL * 1024 * 1024, "120 MB"},
      {3LL << 40, "3.0 TB"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(panes::FormatHumanSize(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(NameColumn, ControlCharactersShowAsEscapes) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"plain.txt", "plain.txt"},          {"two\nlines.txt", "two\\nlines.txt"},
      {"tab\there", "tab\\there"},         {QByteArray("bell\x07"), "bell\\x07"},
      {QByteArray("del\x7f"), "del\\x7f"}, {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(panes::DisplayName(name), QString::fromUtf8(shown)) << name.constData();
}

}  // namespace
