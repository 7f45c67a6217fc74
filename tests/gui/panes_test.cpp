// SPDX-License-Identifier: GPL-3.0-or-later
// The file lists, the folder tree and the views that host the lists.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <csignal>
#include <fstream>
#include <set>

#include "engine/lwx2_keys.h"
#include "panes/files_view.h"
#include "panes/folder_load.h"
#include "panes/folder_watch.h"
#include "panes/properties_dlg.h"
#include "panes/shell_execute.h"
#include "panes/shell_list_ctrls.h"
#include "panes/shell_tree_ctrl.h"
#include "panes/uri_list.h"
#include "platform/error.h"
#include "resources/commands.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

namespace {

using guitest::GuiTest;
using guitest::Names;
using guitest::ScratchFolder;
using panes::CEncryptedFilesView;
using panes::CFilesView;
using panes::CShellListCtrlEncryptedFiles;
using panes::CShellListCtrlFiles;
using panes::CShellTreeCtrl;
using namespace cmd;

// Copies the list's names into an ordered set, so the admission test below can ask whether a name
// is present regardless of its row.
std::set<std::string> NameSet(const panes::ShellListView& list) {
  const std::vector<std::string> names = Names(list);
  return {names.begin(), names.end()};
}

// Adds nothing to GuiTest; the members used below (m_services, m_shellCalls, m_launches,
// m_failures) come from it and record what the lists asked of the desktop, which operations they
// started and which failures they reported.
class ListTest : public GuiTest {};

// The details layout answers the keys of a list, not of a spreadsheet:
// Home and End reach the first and last entry, Left and Right leave the
// focused entry where it is, and the focus frame stays on the entry's name
// whichever of its columns was clicked.
TEST_F(ListTest, DetailsLayoutMovesByEntriesNotByCells) {
  ScratchFolder dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) dir.File(name);
  CFilesView view;
  view.resize(600, 300);
  view.show();
  panes::ShellListView* list = view.List();
  list->DisplayFolder(dir.Path());
  // Waits until the window is on screen, so the table has a layout for visualRect and receives the
  // simulated keys and clicks.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTableView* table = list->DetailsView();
  table->setFocus();
  // Reads the table's current index afresh on each call, so every check sees the state left by the
  // last key or click.
  const auto focused = [&] { return table->currentIndex(); };

  // With four entries End lands on row 3, and the selection follows the focus to that one row.
  QTest::keyClick(table, Qt::Key_End);
  EXPECT_EQ(focused().row(), 3);
  EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{3});
  QTest::keyClick(table, Qt::Key_Home);
  EXPECT_EQ(focused().row(), 0);
  QTest::keyClick(table, Qt::Key_Down);
  // Down from row 0 leaves the focus on row 1; neither Right nor Left may move it to another row
  // or off the name column.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
    QTest::keyClick(table, key);
    EXPECT_EQ(focused().row(), 1) << key;
    EXPECT_EQ(focused().column(), panes::kColName) << key;
  }
  EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{1});

  // Clicks the centre of the third entry's size cell: the focus moves to row 2 but stays in the
  // name column, and the selection becomes that row alone.
  const QRect sizeOfThird = table->visualRect(list->Model()->index(2, panes::kColSize));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, sizeOfThird.center());
  EXPECT_EQ(focused().row(), 2);
  EXPECT_EQ(focused().column(), panes::kColName);
  EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{2});
  // Shift+Up extends from row 2 to row 1; GetSelectedRows reports rows in ascending order, {1, 2}.
  QTest::keyClick(table, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1, 2}));
}

// Which entries of a folder each list admits.
TEST_F(ListTest, AdmitsRegularFilesByExtension) {
  ScratchFolder dir;
  // One entry of the scratch folder and whether the plain list, the encrypted list, both or
  // neither should show it.
  struct Case {
    const char* name;
    char kind;  // f file, d folder, l link to a file, p pipe
    bool plain;
    bool encrypted;
  };
  // Worked cases: "REPORT2.LWX" and "Report3.Lwx" go to the encrypted list because the extension
  // match ignores letter case; "report.lwx.bak" is plain because only the last extension counts;
  // ".lwx" alone counts as that extension; folders, links and the pipe appear in neither list.
  const Case cases[] = {
      {"report.pdf", 'f', true, false},  {"noextension", 'f', true, false},
      {".hidden", 'f', true, false},     {"archive.zip", 'f', true, false},
      {"report.lwx", 'f', false, true},  {"REPORT2.LWX", 'f', false, true},
      {"Report3.Lwx", 'f', false, true}, {".lwx", 'f', false, true},
      {".secret.lwx", 'f', false, true}, {"report.lwx.bak", 'f', true, false},
      {"report_lwx", 'f', true, false},  {"odd.lw x", 'f', true, false},
      {"old.lwx", 'd', false, false},    {"subfolder", 'd', false, false},
      {"link.lwx", 'l', false, false},   {"link.txt", 'l', false, false},
      {"pipe", 'p', false, false},
  };
  for (const Case& c : cases) {
    switch (c.kind) {
      case 'f':
        dir.File(c.name, 10);
        break;
      case 'd':
        dir.Folder(c.name);
        break;
      case 'l':
        // Every link points at report.pdf, a regular file, yet neither list shows the link itself.
        dir.Symlink(c.name, "report.pdf");
        break;
      case 'p':
        dir.Fifo(c.name);
        break;
    }
  }
  CShellListCtrlFiles plain;
  plain.SetServices(&m_services);
  CShellListCtrlEncryptedFiles encrypted;
  encrypted.SetServices(&m_services);
  // Hidden files too: which list takes a name does not depend on its dot.
  plain.SetShowHidden(true);
  encrypted.SetShowHidden(true);
  // A result of 0 means the folder was read; both lists read the same folder and split its entries
  // between them.
  ASSERT_EQ(plain.DisplayFolder(dir.Path()), 0);
  ASSERT_EQ(encrypted.DisplayFolder(dir.Path()), 0);
  const std::set<std::string> inPlain = NameSet(plain);
  const std::set<std::string> inEncrypted = NameSet(encrypted);
  // Each name is checked against both lists separately, so a name that shows up in both lists, or
  // in neither by mistake, fails on its own line.
  for (const Case& c : cases) {
    EXPECT_EQ(inPlain.count(c.name) == 1, c.plain) << c.name;
    EXPECT_EQ(inEncrypted.count(c.name) == 1, c.encrypted) << c.name;
  }
}

// The extension runs from the last dot of the last path component: "a.tar.gz" gives ".gz",
// "dir.d/file" gives nothing because the dot lies before the slash, "a.b c" gives nothing,
// "trailing." gives "." and the empty name gives nothing.
TEST(PathExtension, FromTheLastDotOfTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt", ".txt"},  {"a.tar.gz", ".gz"}, {".lwx", ".lwx"},   {"noext", ""},
      {"dir.d/file", ""}, {"a.b c", ""},       {"trailing.", "."}, {"", ""},
  };
  for (const auto& [name, extension] : cases)
    EXPECT_EQ(panes::ShellListView::GetPathExtension(name), QByteArray(extension)) << name;
}

// Sizes are shown in whole kilobytes of 1024 bytes, rounded up: 1025 bytes gives 2 KB, 1048576
// gives 1024 and 5 GiB gives 5 * 1024 * 1024 = 5,242,880; zero stays 0 KB.
TEST(SizeColumn, WholeKilobytesRoundedUpAndGrouped) {
  // Fixes the locale so the digit grouping separator is a comma, whatever the machine's own
  // locale.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 KB"},    {1, "1 KB"},           {1024, "1 KB"},
      {1025, "2 KB"}, {1048576, "1,024 KB"}, {5LL * 1024 * 1024 * 1024, "5,242,880 KB"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(panes::FormatKBSize(bytes), QString::fromLatin1(text)) << bytes;
}

// CompareNames returns a negative value when a sorts first; here "apple" precedes "Banana" despite
// case, and "file2" precedes "file10" because digits compare by value.
TEST(NameOrder, LetterCaseIgnoredAndNumbersByValue) {
  std::vector<QString> names = {"file10.txt", "File2.txt", "file1.txt",
                                "apple",      "Banana",    "file02.txt"};
  // std::sort needs a strict weak ordering, so CompareNames must give a consistent answer for
  // every pair, including names that differ only in case or in leading zeros.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return panes::CompareNames(a, b) < 0; });
  // "File2.txt" and "file02.txt" hold the same number, 2; they still end in a fixed order, File2
  // first, so the sort result does not depend on the input order.
  const std::vector<QString> expected = {"apple",     "Banana",     "file1.txt",
                                         "File2.txt", "file02.txt", "file10.txt"};
  EXPECT_EQ(names, expected);
}

TEST_F(ListTest, NamesThatAreNotUtf8KeepTheirBytes) {
  ScratchFolder dir;
  // Names containing bytes that are not valid UTF-8, one for each list.
  const QByteArray plainName("bad\xff\xfe name.txt");
  const QByteArray encryptedName("secret\xe9.lwx");
  dir.File(plainName, 3);
  dir.File(encryptedName, 3);
  CShellListCtrlFiles plain;
  plain.SetServices(&m_services);
  CShellListCtrlEncryptedFiles encrypted;
  encrypted.SetServices(&m_services);
  plain.DisplayFolder(dir.Path());
  encrypted.DisplayFolder(dir.Path());
  ASSERT_EQ(plain.GetItemCount(), 1);
  ASSERT_EQ(encrypted.GetItemCount(), 1);
  // The path of the entry is built from the exact bytes on disk, not from the displayed text.
  EXPECT_EQ(plain.GetItemPath(0), dir.Path() + "/" + plainName);
  EXPECT_EQ(encrypted.GetItemPath(0), dir.Path() + "/" + encryptedName);
  // The displayed name replaces the undecodable bytes with U+FFFD, while the path above keeps
  // them.
  EXPECT_TRUE(plain.GetItemText(0, panes::kColName).contains(QChar(0xFFFD)));
  // Opening it hands the desktop a URL that still names those bytes.
  plain.SetFocusedRow(0);
  plain.OpenFocusedEntry();
  ASSERT_EQ(m_shellCalls.size(), 1u);
  // Percent-decoding the encoded URL restores raw bytes, so the comparison checks that 0xFF and
  // 0xFE were not replaced on the way to the desktop.
  EXPECT_EQ(QByteArray::fromPercentEncoding(m_shellCalls[0].url.toEncoded()),
            "file://" + dir.Path() + "/" + plainName);
  EXPECT_TRUE(m_failures.empty());
}

// A folder that does not exist makes DisplayFolder return nonzero and leaves the earlier entries
// on screen; HasFolder turns false, and the next Refresh then empties the list.
TEST_F(ListTest, FolderThatCannotBeOpenedKeepsEntriesUntilRefresh) {
  ScratchFolder dir;
  dir.File("one.txt");
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  ASSERT_EQ(list.DisplayFolder(dir.Path()), 0);
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_NE(list.DisplayFolder(dir.Path() + "/missing"), 0);
  EXPECT_EQ(list.GetItemCount(), 1);
  // Contrast with the unreadable folder below, where HasFolder stays true.
  EXPECT_FALSE(list.HasFolder());
  list.Refresh();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(ListTest, UnreadableFolderListsEmptyAndReportsNothing) {
  // The superuser ignores permission bits, so a mode of 0 would not make the folder unreadable.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchFolder dir;
  const QByteArray locked = dir.Folder("locked");
  ScratchFolder().File("x");
  // Mode 0 takes away read and search permission; the test puts back 0755 at its end.
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  // Reading fails with a nonzero result, but the list now shows that folder, empty, and no failure
  // reaches m_failures.
  EXPECT_NE(list.DisplayFolder(locked), 0);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.HasFolder());
  EXPECT_TRUE(m_failures.empty());
  ::chmod(locked.constData(), 0755);
}

// Holds a file locked, as a running Lockwren holds the part it writes, from
// another process until the object goes.
class LockHolder {
 public:
  // Forks a child that opens the path read-only, takes an exclusive flock and reports through a
  // pipe whether it got the lock; the parent blocks on that one byte, so the constructor returns
  // only after the child has locked or given up.
  explicit LockHolder(const QByteArray& path) {
    int ready[2];
    // Without the pipe no child is made: m_pid stays -1 and Held() is false.
    if (::pipe(ready) != 0) return;
    m_pid = ::fork();
    // Only the child runs this branch; it never returns from it.
    if (m_pid == 0) {
      const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
      // The lock belongs to the child's own open file, so to anyone checking the file it is held
      // by another process.
      const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &held, 1);
      // The child sleeps until killed, keeping its descriptor and so the lock alive for the
      // holder's lifetime.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent's write end was closed first, so if the child exits without writing, read returns
    // 0 instead of blocking, and m_held stays false.
    char held = 'n';
    // If fork failed, m_pid is -1 and the short-circuit skips the read.
    m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  // SIGKILL ends the paused child and releases its lock; waitpid reaps it so no zombie process
  // remains.
  ~LockHolder() {
    // Nothing was forked, so there is nothing to kill.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  // Copying is deleted so that two objects never kill and reap the same child.
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Held() const { return m_held; }

 private:
  // -1 until fork succeeds; the parent then holds the child's positive process id.
  pid_t m_pid = -1;
  bool m_held = false;
};

// Showing a folder removes what a killed Lockwren left there (a hidden part
// nobody holds locked), off the window thread, in a small folder and in
// one read in batches; parts held by another process or by this one (the
// window's own operation) stay. No list ever shows a part.
TEST_F(ListTest, ShowingAFolderRemovesAbandonedPartsAndLeavesHeldOnes) {
  // Runs once with 3 ordinary files and once with three times the first batch size, so the second
  // folder is read in more than one batch.
  for (const int others : {3, 3 * panes::FolderLoad::kFirstPartEntries}) {
    SCOPED_TRACE(others);
    ScratchFolder dir;
    for (int i = 0; i < others; ++i) dir.File("f" + QByteArray::number(i));
    // Four hidden part files: one nobody locks, one locked by another process, one locked by this
    // process, and one whose middle is not a number.
    const QByteArray abandoned = dir.File(".lockwren-123.part", 10);
    const QByteArray heldElsewhere = dir.File(".lockwren-456.part", 10);
    const QByteArray heldHere = dir.File(".lockwren-789.part", 10);
    // "x" is not numeric, so this name is taken as a file of the user's own and must stay.
    const QByteArray notOurs = dir.File(".lockwren-x.part", 10);
    const LockHolder elsewhere(heldElsewhere);
    ASSERT_TRUE(elsewhere.Held());
    // This process locks the third part on its own descriptor, standing in for the window's
    // running operation.
    const int here = ::open(heldHere.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(here, 0);
    ASSERT_EQ(::flock(here, LOCK_EX), 0);

    CShellListCtrlFiles list;
    list.SetServices(&m_services);
    list.SetShowHidden(true);
    ASSERT_EQ(list.DisplayFolder(dir.Path()), 0);
    // The removal happens off the window thread, so the test polls for up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(abandoned); }, 10000))
        << "the abandoned part is still there";
    // Hidden files are shown, yet the count equals the ordinary files only: no part is ever
    // listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemCount() == others; }, 10000));
    // Waits for every pool task to finish, so a part removed late would already be gone when the
    // checks below run.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QFile::exists(heldElsewhere));
    EXPECT_TRUE(QFile::exists(heldHere));
    EXPECT_TRUE(QFile::exists(notOurs)) << "a name of the user's own";
    // Every listed name is one of the "f" files.
    for (const std::string& name : Names(list)) EXPECT_EQ(name[0], 'f') << name;
    ::close(here);
  }
}

// Details (the default) and list layouts sort by name: a9 before a10 by number value, b before C
// ignoring case.
TEST_F(ListTest, DetailsAndListSortByNameWhileIconLayoutsKeepTheFolderOrder) {
  ScratchFolder dir;
  for (const char* name : {"b.txt", "C.txt", "a10.txt", "a9.txt"}) dir.File(name);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  list.DisplayFolder(dir.Path());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a9.txt", "a10.txt", "b.txt", "C.txt"}));
  // The layout change takes effect in the entry order only after Refresh reads the folder again.
  list.SetLayout(panes::LVS_LIST);
  list.Refresh();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a9.txt", "a10.txt", "b.txt", "C.txt"}));

  std::vector<panes::FolderEntry> raw;
  ASSERT_EQ(panes::ReadFolder(dir.Path(), &raw), 0);
  std::vector<std::string> folderOrder;
  // Inserting each entry at the front reverses ReadFolder's order; the icon layouts are expected
  // to show exactly that reversed order.
  for (const auto& e : raw) folderOrder.insert(folderOrder.begin(), e.name.toStdString());
  for (panes::Layout layout : {panes::LVS_ICON, panes::LVS_SMALLICON}) {
    list.SetLayout(layout);
    list.Refresh();
    EXPECT_EQ(Names(list), folderOrder) << layout;
  }
}

// Sizes: a 3000, b 10, c 10, d 3000. The first click on size sorts ascending, b c a d, with ties
// by name; a second click reverses the sizes, a d b c, while ties stay in name order.
TEST_F(ListTest, HeaderClicksSortAndCtrlAddsColumns) {
  ScratchFolder dir;
  dir.File("a.txt", 3000);
  dir.File("b.pdf", 10);
  dir.File("c.txt", 10);
  dir.File("d.pdf", 3000);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  // Without multiple sort a Ctrl click (second argument true) would not add a key.
  list.EnableMultipleSort(true);
  list.DisplayFolder(dir.Path());
  list.HeaderClicked(panes::kColSize, false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b.pdf", "c.txt", "a.txt", "d.pdf"}));
  list.HeaderClicked(panes::kColSize, false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "d.pdf", "b.pdf", "c.txt"}));
  list.HeaderClicked(panes::kColSize, false);
  // A Ctrl click on type adds it as the second key under size, giving two sort keys.
  list.HeaderClicked(panes::kColType, true);  // size, then type
  const auto names = Names(list);
  ASSERT_EQ(names.size(), 4u);
  // Rows 0 and 1 share a size whichever direction the third click left size in; within that pair
  // the types must be in order.
  EXPECT_EQ(list.GetItemText(0, panes::kColSize), list.GetItemText(1, panes::kColSize));
  EXPECT_LE(list.GetItemText(0, panes::kColType)
                .compare(list.GetItemText(1, panes::kColType), Qt::CaseInsensitive),
            0);
  EXPECT_LE(list.GetItemText(2, panes::kColType)
                .compare(list.GetItemText(3, panes::kColType), Qt::CaseInsensitive),
            0);
  EXPECT_EQ(list.Model()->SortKeys().size(), 2);
  // A plain click starts over with one column.
  list.HeaderClicked(panes::kColName, false);
  EXPECT_EQ(list.Model()->SortKeys().size(), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "b.pdf", "c.txt", "d.pdf"}));
}

TEST_F(ListTest, SelectionSurvivesSortingAndIsReportedInListOrder) {
  ScratchFolder dir;
  for (const char* name : {"a", "b", "c", "d", "e"}) dir.File(name);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  list.DisplayFolder(dir.Path());
  // Rows are selected out of order; GetSelectedRows still reports them ascending, {1, 3}.
  list.SetSelected(3, true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.GetSelectedCount(), 2);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 3}));
  // GetNextSelected(-1) starts the search at the first row; past the last selected row it returns
  // -1.
  EXPECT_EQ(list.GetNextSelected(-1), 1);
  EXPECT_EQ(list.GetNextSelected(1), 3);
  EXPECT_EQ(list.GetNextSelected(3), -1);
  // The list starts sorted ascending by name, so this click reverses it to e d c b a: d moves to
  // row 1 and b to row 3, and the paths come back in that list order.
  list.HeaderClicked(panes::kColName, false);  // descending: e d c b a
  EXPECT_EQ(list.GetSelectedPaths(),
            (std::vector<QByteArray>{dir.Path() + "/d", dir.Path() + "/b"}));
}

// Invert selection: all -> none, none -> all, some -> each flipped; the
// focused entry stays where it was.
TEST_F(ListTest, InvertSelection) {
  ScratchFolder dir;
  for (const char* name : {"a", "b", "c", "d", "e"}) dir.File(name);
  CShellListCtrlFiles list;
  list.SetServices(&m_services);
  list.DisplayFolder(dir.Path());
  // The focus is set once on row 2 and is checked after every inversion, whether row 2 ends up
  // selected or not.
  list.SetFocusedRow(2);
  struct Case {
    std::vector<int> before;
    std::vector<int> after;
  };
  // Worked case: {0, 2} of five rows inverts to {1, 3, 4}; an empty selection becomes all rows and
  // all rows become none.
  const Case cases[] = {
      {{}, {0, 1, 2, 3, 4}}, {{0, 1, 2, 3, 4}, {}}, {{0, 2}, {1, 3, 4}},
      {{4}, {0, 1, 2, 3}},   {{1, 2, 3}, {0, 4}},
  };
  for (const Case& c : cases) {
    list.SelectNone();
    for (int row : c.before) list.SetSelected(row, true);
    list.InvertSelection();
    EXPECT_EQ(list.GetSelectedRows(), c.after);
    EXPECT_EQ(list.GetSelectedCount(), static_cast<int>(c.after.size()));
    EXPECT_EQ(list.GetFocusedRow(), 2);
  }
  // Inverting in a list with no entries selects nothing and leaves the count at zero.
  CShellListCtrlFiles empty;
  empty.SetServices(&m_services);
  empty.InvertSelection();
  EXPECT_EQ(empty.GetSelectedCount(), 0);
}

TEST_F(ListTest, DoubleClickHandsTheSelectionOnAndEnterOpens) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  dir.File("c.lwx");
  CFilesView plainView;
  plainView.List()->SetServices(&m_services);
  CEncryptedFilesView encryptedView;
  encryptedView.List()->SetServices(&m_services);
  plainView.resize(600, 300);
  encryptedView.resize(600, 300);
  plainView.show();
  encryptedView.show();
  plainView.List()->DisplayFolder(dir.Path());
  encryptedView.List()->DisplayFolder(dir.Path());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainView));

  QTableView* view = plainView.List()->DetailsView();
  const QRect second = view->visualRect(plainView.List()->Model()->index(1, 0));
  // A single click first selects the second row, b.txt, so the double click acts on a selection of
  // that entry.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  // A double click in the plain list starts one "encrypt" operation with the selected path.
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].operation, "encrypt");
  EXPECT_EQ(m_launches[0].paths, std::vector<QByteArray>{dir.Path() + "/b.txt"});

  QTableView* lower = encryptedView.List()->DetailsView();
  const QRect first = lower->visualRect(encryptedView.List()->Model()->index(0, 0));
  QTest::mouseClick(lower->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  QTest::mouseDClick(lower->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  ASSERT_EQ(m_launches.size(), 2u);
  // The same gesture in the encrypted list starts "decrypt" instead.
  EXPECT_EQ(m_launches[1].operation, "decrypt");

  view->setFocus();
  // Return asks the desktop to open the focused entry, b.txt, with verb "open".
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(m_shellCalls.size(), 1u);
  EXPECT_EQ(m_shellCalls[0].verb, "open");
  EXPECT_EQ(m_shellCalls[0].url.toLocalFile(), QString::fromUtf8(dir.Path() + "/b.txt"));
  EXPECT_EQ(m_launches.size(), 2u);  // Enter starts no operation
}

TEST(ColumnWidths, NameTakesHalfAfterTheScrollBar) {
  // The name column gets half of the width left after the scroll bar, each other column a third of
  // that half: (1000 - 17) / 2 = 491 and 491 / 3 = 163; (600 - 15) / 2 = 292 and 292 / 3 = 97.
  EXPECT_EQ(panes::FileView::ComputeColumnWidths(1000, 17, 4),
            (std::vector<int>{491, 163, 163, 163}));
  EXPECT_EQ(panes::FileView::ComputeColumnWidths(600, 15, 4), (std::vector<int>{292, 97, 97, 97}));
  // When the width is smaller than the scroll bar, (10 - 17) / 2 truncates toward zero to -3, and
  // -3 / 3 gives -1.
  EXPECT_EQ(panes::FileView::ComputeColumnWidths(10, 17, 4), (std::vector<int>{-3, -1, -1, -1}));
}

TEST_F(ListTest, ViewLaysOutColumnsOnlyInDetails) {
  CFilesView view;
  view.List()->SetServices(&m_services);
  view.resize(1000, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The rule is applied to the width inside the list's frame.
  const int inside = 1000 - 2 * view.List()->DetailsView()->frameWidth();
  const std::vector<int> expected =
      panes::FileView::ComputeColumnWidths(inside, view.ScrollBarWidth(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(view.List()->GetColumnWidth(i), expected[static_cast<std::size_t>(i)]) << i;
  // After switching to the icon layout and narrowing the view, the column widths keep the values
  // computed for the width of 1000.
  view.List()->SetLayout(panes::LVS_ICON);
  view.resize(700, 300);
  QApplication::processEvents();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(view.List()->GetColumnWidth(i), expected[static_cast<std::size_t>(i)]) << i;
}

// Which commands each view enables, by the number of selected entries.
TEST_F(ListTest, UpdateRulesFollowTheSelection) {
  ScratchFolder dir;
  // Three plain and three encrypted files, so each view lists three entries and three selected
  // rows means all of them.
  for (const char* name : {"a.txt", "b.txt", "c.txt", "a.lwx", "b.lwx", "c.lwx"}) dir.File(name);
  CFilesView plainView;
  plainView.List()->SetServices(&m_services);
  CEncryptedFilesView encryptedView;
  encryptedView.List()->SetServices(&m_services);
  plainView.List()->DisplayFolder(dir.Path());
  encryptedView.List()->DisplayFolder(dir.Path());

  const int commands[] = {ID_FILE_ENCRYPT, ID_FILE_DECRYPT,  ID_FILE_HASH,
                          ID_FILE_WIPE,    ID_OPEN_EXISTING, ID_OPEN_PROPERTIES,
                          ID_SELECT_ALL,   ID_SELECT_NONE,   ID_SELECT_INVERT};
  struct Case {
    bool encryptedView;
    int selected;
    std::vector<int> enabled;
  };
  // Worked cases: with nothing selected only Select all and Invert are enabled; with one entry,
  // hash, open and properties join; with all three selected, Select all is disabled. Open is never
  // enabled in the encrypted view.
  const Case cases[] = {
      {false, 0, {ID_SELECT_ALL, ID_SELECT_INVERT}},
      {false,
       1,
       {ID_FILE_ENCRYPT, ID_FILE_HASH, ID_FILE_WIPE, ID_OPEN_EXISTING, ID_OPEN_PROPERTIES,
        ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_INVERT}},
      {false, 2, {ID_FILE_ENCRYPT, ID_FILE_WIPE, ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_INVERT}},
      {false, 3, {ID_FILE_ENCRYPT, ID_FILE_WIPE, ID_SELECT_NONE, ID_SELECT_INVERT}},
      {true, 0, {ID_SELECT_ALL, ID_SELECT_INVERT}},
      {true,
       1,
       {ID_FILE_DECRYPT, ID_FILE_HASH, ID_FILE_WIPE, ID_OPEN_PROPERTIES, ID_SELECT_ALL,
        ID_SELECT_NONE, ID_SELECT_INVERT}},
      {true, 2, {ID_FILE_DECRYPT, ID_FILE_WIPE, ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_INVERT}},
      {true, 3, {ID_FILE_DECRYPT, ID_FILE_WIPE, ID_SELECT_NONE, ID_SELECT_INVERT}},
  };
  for (const Case& c : cases) {
    panes::FileView& view =
        c.encryptedView ? static_cast<panes::FileView&>(encryptedView) : plainView;
    view.List()->SelectNone();
    for (int row = 0; row < c.selected; ++row) view.List()->SetSelected(row, true);
    // The menu is built after the selection is set, so its enabled states reflect this case.
    std::unique_ptr<QMenu> menu = view.CreateContextMenu();
    for (int id : commands) {
      panes::CmdUI ui;
      // Passing a CmdUI asks only for the update state; the expectation combines handled and
      // enabled, so an unhandled command counts as disabled.
      const bool handled = view.OnCmdMsg(id, &ui);
      const bool expected = std::count(c.enabled.begin(), c.enabled.end(), id) == 1;
      EXPECT_EQ(handled && ui.enabled, expected)
          << "view " << c.encryptedView << " selected " << c.selected << " id " << id;
      const QList<QAction*> actions = menu->actions();
      auto it = std::find_if(actions.begin(), actions.end(),
                             [id](QAction* a) { return a->data().toInt() == id; });
      // Every command has an action in the menu, found by the id stored in its data, even when it
      // is disabled there.
      ASSERT_NE(it, actions.end());
      EXPECT_EQ((*it)->isEnabled(), expected) << "menu item " << id;
    }
  }
  // An empty list offers no selection command at all.
  CFilesView emptyView;
  emptyView.List()->SetServices(&m_services);
  // With no entries even Select all is disabled, though each command is still handled.
  for (int id : {ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_INVERT}) {
    panes::CmdUI ui;
    ASSERT_TRUE(emptyView.OnCmdMsg(id, &ui));
    EXPECT_FALSE(ui.enabled) << id;
  }
}

TEST_F(ListTest, ContextMenuCarriesTheFileMenu) {
  CEncryptedFilesView view;
  view.List()->SetServices(&m_services);
  std::unique_ptr<QMenu> menu = view.CreateContextMenu();
  EXPECT_EQ(menu->title(), "File");
  QStringList texts;
  // Separators are written as "-" so the whole menu compares as one list; the texts keep their &
  // mnemonics and a tab before the shortcut.
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts,
            (QStringList{"Select &all\tCtrl+A", "Select &none\tCtrl+N", "&Invert selection\tCtrl+I",
                         "-", "&Open\tCtrl+O", "&Properties\tAlt+Enter", "-", "&Encrypt\tCtrl+E",
                         "&Hash\tCtrl+H", "&Decrypt\tCtrl+D", "&Wipe\tCtrl+W"}));
}

TEST_F(ListTest, OpenAndPropertiesUseTheFirstSelectedEntry) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  CFilesView view;
  view.List()->SetServices(&m_services);
  view.List()->DisplayFolder(dir.Path());
  // Only the second entry, b.txt, is selected; both commands act on it.
  view.List()->SetSelected(1, true);
  // A null CmdUI runs the command instead of asking for its state.
  view.OnCmdMsg(ID_OPEN_EXISTING, nullptr);
  view.OnCmdMsg(ID_OPEN_PROPERTIES, nullptr);
  ASSERT_EQ(m_shellCalls.size(), 2u);
  EXPECT_EQ(m_shellCalls[0].verb, "open");
  EXPECT_EQ(m_shellCalls[1].verb, "properties");
  EXPECT_EQ(m_shellCalls[1].url.toLocalFile(), QString::fromUtf8(dir.Path() + "/b.txt"));
  // The file vanishes after it was listed: the failure is reported.
  ASSERT_EQ(::unlink((dir.Path() + "/b.txt").constData()), 0);
  view.OnCmdMsg(ID_OPEN_EXISTING, nullptr);
  EXPECT_EQ(m_shellCalls.size(), 2u);
  ASSERT_EQ(m_failures.size(), 1u);
  // The failure is reported under the function name "ShellExecuteEx".
  EXPECT_EQ(m_failures[0].function, "ShellExecuteEx");
}

class TreeTest : public GuiTest {
 protected:
  // Each list first shows "/" so that linking the tree later visibly changes their folder.
  void SetUp() override {
    GuiTest::SetUp();
    plainView.List()->SetServices(&m_services);
    encryptedView.List()->SetServices(&m_services);
    plainView.List()->DisplayFolder(QByteArray("/"));  // a folder of their own before linking
    encryptedView.List()->DisplayFolder(QByteArray("/"));
  }
  // Connects the tree to both lists; selections made before this call reach neither list.
  void Link() {
    tree.SetRelatedFilesList(plainView.Files());
    tree.SetRelatedEncryptedList(encryptedView.EncryptedFiles());
  }
  CShellTreeCtrl tree;
  CFilesView plainView;
  CEncryptedFilesView encryptedView;
};

TEST_F(TreeTest, RootsAreHomeAndComputerAndFillOnlyWhenExpanded) {
  // Two top-level items: Home and Computer, whose path is "/"; Computer has no children until it
  // is expanded.
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.HomeRoot()->text(0), "Home");
  EXPECT_EQ(tree.ComputerRoot()->text(0), "Computer");
  EXPECT_EQ(CShellTreeCtrl::PathOf(tree.ComputerRoot()), "/");
  EXPECT_EQ(tree.ComputerRoot()->childCount(), 0);

  ScratchFolder dir;
  dir.Folder("visible");
  dir.Folder(".hidden");
  dir.Folder("empty.lwx");
  dir.File("archive.zip");
  dir.Symlink("shortcut", "visible");
  ASSERT_TRUE(tree.SelectPath(dir.Path()));
  QTreeWidgetItem* item = tree.currentItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(CShellTreeCtrl::PathOf(item), dir.Path());
  QStringList children;
  for (int i = 0; i < item->childCount(); ++i) children << item->child(i)->text(0);
  // Children are the subfolders, hidden ones included, a folder whose name ends in .lwx and a link
  // to a folder; the regular file is left out.
  EXPECT_EQ(children, (QStringList{".hidden", "empty.lwx", "shortcut", "visible"}));
  // Not read yet: every child offers an expand button until it is opened.
  EXPECT_EQ(item->child(0)->childCount(), 0);
  // Until a child is expanded it shows an expand button, whether or not it has subfolders.
  EXPECT_EQ(item->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  tree.expandItem(item->child(0));
  // Expanding the empty hidden folder finds nothing to add and removes its button.
  EXPECT_EQ(item->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  // Collapsing throws the children away.
  tree.collapseItem(item);
  EXPECT_EQ(item->childCount(), 0);
  tree.expandItem(item);
  EXPECT_EQ(item->childCount(), 4);
}

TEST_F(TreeTest, LinkingShowsTheSelectedFolderInBothLists) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("a.lwx");
  ASSERT_TRUE(tree.SelectPath(dir.Path()));
  // A selection made by the program reaches no list.
  EXPECT_EQ(plainView.List()->CurrentFolder(), "/");
  Link();
  // Linking shows the tree's current folder in both lists, each filtering it by its own rule.
  EXPECT_EQ(plainView.List()->CurrentFolder(), dir.Path());
  EXPECT_EQ(encryptedView.List()->CurrentFolder(), dir.Path());
  EXPECT_EQ(Names(*plainView.List()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Names(*encryptedView.List()), std::vector<std::string>{"a.lwx"});
}

TEST_F(TreeTest, UserSelectionsDriveBothListsAndProgramSelectionsDoNot) {
  ScratchFolder dir;
  const QByteArray first = dir.Folder("first");
  const QByteArray second = dir.Folder("second");
  ASSERT_TRUE(tree.SelectPath(dir.Path()));
  Link();
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  // Room below the last row, however many folders the temporary folder
  // around this one holds.
  int rows = 0;
  // Counts every visible row by walking itemBelow from the first top-level item.
  for (QTreeWidgetItem* item = tree.topLevelItem(0); item; item = tree.itemBelow(item)) ++rows;
  // Four rows of height beyond the last row leave empty space at the bottom for the right click on
  // empty space below.
  tree.resize(400, (rows + 4) * tree.visualItemRect(tree.topLevelItem(0)).height());
  QCoreApplication::processEvents();

  // A selection made by the program does not change the folder of either list.
  ASSERT_TRUE(tree.SelectPath(first));
  EXPECT_EQ(plainView.List()->CurrentFolder(), dir.Path());
  EXPECT_EQ(encryptedView.List()->CurrentFolder(), dir.Path());

  // Keyboard: down from "first" to "second".
  tree.setFocus();
  // Children are sorted, so Down from "first" reaches "second"; a keyboard move counts as the
  // user's selection.
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(tree.SelectedPath(), second);
  EXPECT_EQ(plainView.List()->CurrentFolder(), second);
  EXPECT_EQ(encryptedView.List()->CurrentFolder(), second);

  // Mouse, left button.
  QTreeWidgetItem* firstItem = tree.currentItem()->parent()->child(0);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree.visualItemRect(firstItem).center());
  EXPECT_EQ(plainView.List()->CurrentFolder(), first);

  // Right button on a folder selects it and lists it, with no menu.
  QTreeWidgetItem* secondItem = tree.currentItem()->parent()->child(1);
  // A right-button press selects the folder under the pointer and both lists follow it.
  QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::NoModifier,
                    tree.visualItemRect(secondItem).center());
  EXPECT_EQ(tree.SelectedPath(), second);
  QTest::mouseRelease(tree.viewport(), Qt::RightButton);
  EXPECT_EQ(encryptedView.List()->CurrentFolder(), second);
  // No popup menu is opened for a right click on a folder.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // Right button on empty space: no selection, the lists keep their folder.
  QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::NoModifier,
                    QPoint(5, tree.viewport()->height() - 3));
  EXPECT_EQ(tree.GetSelectedCount(), 0);
  QTest::mouseRelease(tree.viewport(), Qt::RightButton);
  EXPECT_EQ(plainView.List()->CurrentFolder(), second);

  // A list that shows a folder by itself selects it in the tree, quietly.
  plainView.List()->DisplayFolder(first);
  EXPECT_EQ(tree.SelectedPath(), first);
  EXPECT_EQ(encryptedView.List()->CurrentFolder(), second);
}

TEST_F(TreeTest, PathsOutsideTheTreeAreRefused) {
  // Empty, relative and nonexistent paths are refused with false.
  EXPECT_FALSE(tree.SelectPath(""));
  EXPECT_FALSE(tree.SelectPath("relative/path"));
  EXPECT_FALSE(tree.SelectPath("/no/such/folder/anywhere"));
  EXPECT_TRUE(tree.SelectPath("/"));
  EXPECT_EQ(tree.currentItem(), tree.ComputerRoot());
  // The home folder selects the Home root itself, not a folder below Computer.
  EXPECT_TRUE(tree.SelectPath(panes::HomeFolderPath()));
  EXPECT_EQ(tree.currentItem(), tree.HomeRoot());
}

TEST_F(ListTest, TypesTheSystemDoesNotKnowAreNamedByTheirExtension) {
  ScratchFolder dir;
  // Unknown extensions become their upper-cased extension followed by " File"; a name without one
  // is just "File"; known types keep their description, and .lwx files have a type of their own.
  const std::pair<const char*, const char*> cases[] = {
      {"data.dat", "DAT File"},       {"archive.x7q", "X7Q File"},         {"noextension", "File"},
      {"report.pdf", "PDF document"}, {"secret_pdf.lwx", "Lockwren File"},
  };
  for (const auto& [name, type] : cases) dir.File(name, 10);
  CShellListCtrlFiles plain;
  CShellListCtrlEncryptedFiles encrypted;
  plain.DisplayFolder(dir.Path());
  encrypted.DisplayFolder(dir.Path());
  for (const auto& [name, type] : cases) {
    // Names ending in .lwx are looked up in the encrypted list, the rest in the plain list.
    panes::ShellListView& list =
        QByteArray(name).endsWith(".lwx") ? static_cast<panes::ShellListView&>(encrypted) : plain;
    // FindItemPrefix returns a negative row when no entry matches.
    const int row = list.FindItemPrefix(name);
    ASSERT_GE(row, 0) << name;
    EXPECT_EQ(list.GetItemText(row, panes::kColType), type) << name;
    EXPECT_NE(list.GetItemText(row, panes::kColType).toLower(), "unknown") << name;
  }
}

// In the small-icon and list layouts every entry stays inside its cell of
// the grid, however long its name.
TEST_F(ListTest, IconLayoutsKeepEachEntryInItsCell) {
  ScratchFolder dir;
  // Twelve long names and one short one, so the grid must fit cells much narrower than the longest
  // text.
  for (int i = 0; i < 12; ++i)
    dir.File("a rather long file name that goes on and on number " + QByteArray::number(i) +
             ".txt");
  dir.File("x.txt");
  CFilesView view;
  view.List()->SetServices(&m_services);
  view.resize(900, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.List()->DisplayFolder(dir.Path());
  // Everything is selected, so the rectangles checked are those of selected entries.
  view.List()->SelectAll();
  for (panes::Layout layout : {panes::LVS_SMALLICON, panes::LVS_LIST, panes::LVS_ICON}) {
    view.List()->SetLayout(layout);
    QApplication::processEvents();
    QListView* icons = view.List()->IconView();
    const QSize grid = icons->gridSize();
    // Each layout must set a grid size; an invalid one would make the bounds checks meaningless.
    ASSERT_TRUE(grid.isValid());
    std::vector<QRect> rects;
    for (int row = 0; row < view.List()->GetItemCount(); ++row) {
      const QRect rect = icons->visualRect(view.List()->Model()->index(row, 0));
      EXPECT_LE(rect.width(), grid.width()) << layout << " row " << row;
      EXPECT_LE(rect.height(), grid.height()) << layout << " row " << row;
      // Each rectangle is compared with every earlier one, so no two entries may overlap.
      for (const QRect& other : rects) EXPECT_FALSE(other.intersects(rect)) << layout << " " << row;
      rects.push_back(rect);
    }
  }
}

// The lists follow what other programs do to the folder, keeping what the
// user selected and where the list was scrolled.
TEST_F(ListTest, ListsFollowChangesMadeOutsideKeepingSelectionAndScroll) {
  ScratchFolder dir;
  // Zero-padded to three digits, so name order equals numeric order: f000 to f199.
  for (int i = 0; i < 200; ++i) dir.File("f" + QByteArray::number(i).rightJustified(3, '0'));
  CFilesView view;
  view.List()->SetServices(&m_services);
  view.resize(600, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // While a button is held the list waits (a drag may be selecting): let go
  // of any that an earlier simulated click left down.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (QGuiApplication::mouseButtons() & button) QTest::mouseRelease(&view, button);
  panes::ShellListView* list = view.List();
  ASSERT_EQ(list->DisplayFolder(dir.Path()), 0);
  int updates = 0;
  // Counts every time the list reports new entries, to measure how changes are gathered.
  QObject::connect(list, &panes::ShellListView::EntriesChanged, [&] { ++updates; });
  list->SetSelected(list->FindItemPrefix("f150"), true);
  list->SetFocusedRow(list->FindItemPrefix("f150"));
  QScrollBar* scroll = list->DetailsView()->verticalScrollBar();
  // Scrolls to half of the maximum so that keeping the scroll position can be checked.
  scroll->setValue(scroll->maximum() / 2);
  const int scrolled = scroll->value();
  ASSERT_GT(scrolled, 0);

  // Created, removed and renamed by another program.
  dir.File("f000-new");
  QFile::remove(dir.Path() + "/f010");
  QFile::rename(dir.Path() + "/f020", dir.Path() + "/renamed");
  ASSERT_EVENTUALLY(list->FindItemPrefix("renamed") >= 0, 5000);
  ASSERT_EVENTUALLY(list->FindItemPrefix("f000-new") >= 0, 5000);
  EXPECT_LT(list->FindItemPrefix("f010"), 0);
  EXPECT_LT(list->FindItemPrefix("f020"), 0);
  EXPECT_EQ(list->GetItemCount(), 200);
  // The selection and focus stay on f150 by its path, though rows before it were added and
  // removed.
  EXPECT_EQ(list->GetSelectedPaths(), std::vector<QByteArray>{dir.Path() + "/f150"});
  EXPECT_EQ(list->GetFocusedRow(), list->FindItemPrefix("f150"));
  EXPECT_EQ(scroll->value(), scrolled);
  EXPECT_EQ(list->Model()->SortKeys().front().column, panes::kColName) << "still sorted";

  // A folder filled quickly is read again now and then, not for every file.
  const int before = updates;
  // Adds 1000 files in 20 batches of 50, 20 ms apart; fewer than 20 updates shows that several
  // batches were read at once.
  for (int batch = 0; batch < 20; ++batch) {
    for (int i = 0; i < 50; ++i)
      dir.File("g" + QByteArray::number(batch * 50 + i).rightJustified(4, '0'));
    QTest::qWait(20);
  }
  ASSERT_EVENTUALLY_EQ(list->GetItemCount(), 1200, 10000);
  EXPECT_LT(updates - before, 20) << "changes are gathered";
  EXPECT_EQ(list->GetSelectedPaths(), std::vector<QByteArray>{dir.Path() + "/f150"});
  EXPECT_TRUE(m_failures.empty());

  // Turned off, the list stays as it is until it is told.
  list->Watch()->SetEnabled(false);
  dir.File("late");
  // Waits three quiet periods, long enough for a watching list to have read the folder again.
  QTest::qWait(3 * panes::FolderWatch::kQuietMs);
  EXPECT_LT(list->FindItemPrefix("late"), 0);
  // Refresh reads the folder even while watching is off.
  list->Refresh();
  EXPECT_GE(list->FindItemPrefix("late"), 0);
}

TEST_F(ListTest, PropertiesWithoutAFileManagerShowOurOwnDialog) {
  ScratchFolder dir;
  const QByteArray file = dir.File("notes.dat", 12345);
  // Mode 0640 is expected back as "-rw-r----- (640)" in the dialog.
  ASSERT_EQ(::chmod(file.constData(), 0640), 0);
  // A shell handler that can open but has no properties window, so the list falls back to its own
  // dialog.
  class NoFileManager : public panes::ShellHandler {
   public:
    bool Open(const QUrl&, const LateFailure&) override { return true; }
    bool ShowProperties(const QUrl&) override { return false; }
  } noFileManager;
  m_services.shell = &noFileManager;
  CFilesView view;
  view.List()->SetServices(&m_services);
  view.List()->DisplayFolder(dir.Path());
  view.List()->SetSelected(0, true);
  view.OnCmdMsg(ID_OPEN_PROPERTIES, nullptr);
  panes::CPropertiesDlg* dialog = nullptr;
  // The dialog may be a child of the view or a top-level window, so both are searched.
  ASSERT_EVENTUALLY((dialog = view.findChild<panes::CPropertiesDlg*>()) != nullptr ||
                        [&] {
                          for (QWidget* w : QApplication::topLevelWidgets())
                            if ((dialog = qobject_cast<panes::CPropertiesDlg*>(w))) return true;
                          return false;
                        }(),
                    5000);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(m_failures.empty()) << "no error: a dialog instead";
  EXPECT_EQ(dialog->windowTitle(), "notes.dat Properties");
  EXPECT_EQ(dialog->Value("Name:"), "notes.dat");
  EXPECT_EQ(dialog->Value("Folder:"), QString::fromUtf8(dir.Path()));
  // Bytes, not kilobytes, grouped with a comma: 12345 gives "12,345 bytes".
  EXPECT_EQ(dialog->Value("Size:"), "12,345 bytes");
  EXPECT_EQ(dialog->Value("Type:"), "DAT File");
  EXPECT_FALSE(dialog->Value("Modified:").isEmpty());
  EXPECT_EQ(dialog->Value("Permissions:"), "-rw-r----- (640)");
  EXPECT_FALSE(dialog->Value("Owner:").isEmpty());
  dialog->close();
  // The handler is a local object; removing it keeps later code from calling it after it is gone.
  m_services.shell = nullptr;
}

// The desktop's opener fails after the call has returned (no application
// for the type, no browser): the failure is reported all the same.
TEST_F(ListTest, OpenFailuresOfTheDesktopAreReported) {
  QTemporaryDir bin;
  const QByteArray oldPath = qgetenv("PATH");
  struct Case {
    const char* name;
    int exitCode;
    QUrl url;
    int error;
    const char* why;
  };
  ScratchFolder dir;
  const QByteArray file = dir.File("a.unknowntype", 1);
  const Case cases[] = {
      {"NoApplicationForTheFile", 3, panes::FileUrl(file), EOPNOTSUPP,
       "No application is set up to open files of this type."},
      {"NoBrowser", 3, QUrl("https://example.invalid/help"), EOPNOTSUPP,
       "No application is set up to open this address."},
      {"ApplicationFailed", 4, panes::FileUrl(file), EIO,
       "The application that was to open it reported a failure."},
      {"Opened", 0, panes::FileUrl(file), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fake xdg-open script placed first on PATH, exiting with the code of the case.
    QFile script(bin.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexit " + QByteArray::number(c.exitCode) + "\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
    m_failures.clear();
    // A null shell handler makes ShellExecuteVerb use the desktop's own opener, that is the
    // script.
    m_services.shell = nullptr;  // the desktop's own
    // The call returns before the script ends; any failure arrives later, so the checks below wait
    // for it.
    panes::ShellExecuteVerb(&m_services, nullptr, "open", c.url);
    if (c.error == 0) {
      // Half a second gives a late failure time to arrive; none may.
      QTest::qWait(500);
      EXPECT_TRUE(m_failures.empty());
    } else {
      ASSERT_EVENTUALLY_EQ(m_failures.size(), std::size_t{1}, 5000);
      // Exit code 3 gives EOPNOTSUPP and 4 gives EIO; the message for 3 depends on whether the URL
      // names a file or an address.
      EXPECT_EQ(m_failures[0].code, platform::ErrnoError(c.error));
      EXPECT_EQ(m_failures[0].function, "ShellExecuteEx");
      EXPECT_TRUE(QString::fromStdString(m_failures[0].text).endsWith(c.why)) << m_failures[0].text;
    }
  }
  // No xdg-open at all.
  qputenv("PATH", QFile::encodeName(bin.path() + "/none"));
  m_failures.clear();
  panes::ShellExecuteVerb(&m_services, nullptr, "open", panes::FileUrl(file));
  ASSERT_EVENTUALLY_EQ(m_failures.size(), std::size_t{1}, 5000);
  EXPECT_EQ(m_failures[0].code, platform::ErrnoError(ENOENT));
  // Puts back the original PATH for the tests that follow.
  qputenv("PATH", oldPath);
}

}  // namespace

namespace {

TEST(UriList, PathsGoThereAndBackByteForByte) {
  // Paths with space, #, %, ?, bytes that are not UTF-8, a control byte, a newline and non-ASCII
  // letters, plus the root.
  const std::vector<QByteArray> paths = {
      "/home/u/report.pdf", "/home/u/a b#c%d?.txt", "/tmp/\xff\xfe\x01name", "/tmp/new\nline", "/",
      "/t/ü_ß.lwx"};
  const QByteArray list = panes::EncodeUriList(paths);
  // Plain ASCII addresses, one a line, as the format wants.
  for (const QByteArray& line : list.split('\n')) {
    if (line.isEmpty()) continue;
    EXPECT_TRUE(line.startsWith("file:///") && line.endsWith('\r')) << line.constData();
    // Every byte is above space, so newlines, control bytes and spaces inside a path must be
    // percent-encoded.
    for (char c : line) EXPECT_TRUE(c > ' ' || c == '\r') << line.constData();
  }
  EXPECT_EQ(panes::DecodeUriList(list), paths);
  // A relative path has no file URL, so the result is empty.
  EXPECT_EQ(panes::EncodeUriList({"relative/path"}), QByteArray());
}

TEST(UriList, OnlyLocalFilesAreTaken) {
  struct Case {
    const char* what;
    QByteArray list;
    std::vector<QByteArray> paths;
  };
  const std::vector<Case> cases = {
      {"lines ended by LF alone", "file:///a\nfile:///b%20c\n", {"/a", "/b c"}},
      {"localhost", "file://localhost/etc/x\r\n", {"/etc/x"}},
      {"letter case of scheme and host", "FILE://LocalHost/x\r\n", {"/x"}},
      {"comments", "# dragged from somewhere\r\nfile:///a\r\n", {"/a"}},
      {"another host", "file://server/share/x\r\nfile:///y\r\n", {"/y"}},
      {"other schemes", "http://example.com/a\r\nsmb://s/x\r\ntrash:///b\r\n", {}},
      {"queries and fragments", "file:///a?x=1\r\nfile:///b#frag\r\n", {}},
      {"a NUL inside", "file:///a%00b\r\n", {}},
      {"no path at all", "file://\r\nfile:\r\n", {}},
      {"nothing", "", {}},
  };
  // Worked cases: LF alone ends a line; localhost is accepted in any letter case; comment lines
  // are skipped; another host drops only its own line; queries, fragments, an encoded NUL and a
  // missing path yield nothing.
  for (const Case& c : cases) EXPECT_EQ(panes::DecodeUriList(c.list), c.paths) << c.what;
}

TEST_F(ListTest, EntriesAreDraggedOutAsTheirPaths) {
  ScratchFolder dir;
  dir.File("b file.txt");
  dir.File("a.txt");
  dir.File("c\xff.txt");
  dir.File("x_txt.lwx");
  CShellListCtrlFiles list;
  ASSERT_EQ(list.DisplayFolder(dir.Path()), 0);
  // Every layout's view is checked, since each layout shows the list through its own view.
  for (const panes::Layout layout :
       {panes::LVS_REPORT, panes::LVS_ICON, panes::LVS_SMALLICON, panes::LVS_LIST}) {
    list.SetLayout(layout);
    QAbstractItemView* view = list.CurrentItemView();
    // Dragging out copies; nothing is dropped into a list.
    EXPECT_TRUE(view->dragEnabled()) << layout;
    EXPECT_EQ(view->dragDropMode(), QAbstractItemView::DragOnly) << layout;
    EXPECT_FALSE(view->viewport()->acceptDrops()) << layout;
  }
  // The model offers only copying for a drag.
  EXPECT_EQ(list.Model()->supportedDragActions(), Qt::CopyAction);
  EXPECT_TRUE(list.Model()->mimeTypes().contains("text/uri-list"));

  // x_txt.lwx is not in the plain list; the two named paths are selected in reverse name order.
  list.SelectPaths({dir.Path() + "/c\xff.txt", dir.Path() + "/a.txt"});
  // Every cell of the selected rows, as a view hands them over.
  QModelIndexList cells;
  // Passes every column of each selected row, as a view does; each entry must still give one path.
  for (int row : list.GetSelectedRows())
    for (int column = 0; column < panes::kColumnCount; ++column)
      cells << list.Model()->index(row, column);
  std::unique_ptr<QMimeData> data(list.Model()->mimeData(cells));
  ASSERT_TRUE(data);
  // Paths come out once each and in list order, a.txt before the one with byte 0xFF.
  EXPECT_EQ(panes::LocalPathsOf(data.get()),
            (std::vector<QByteArray>{dir.Path() + "/a.txt", dir.Path() + "/c\xff.txt"}));
  // What other programs read of it.
  EXPECT_EQ(data->urls(),
            (QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8(dir.Path() + "/a.txt")),
                         QUrl("file://" + QString::fromUtf8(dir.Path()) + "/c%FF.txt")}));
}

TEST_F(ListTest, SelectPathsSelectsExactlyTheNamedEntriesOfItsFolder) {
  ScratchFolder dir;
  dir.Folder("sub");
  for (const char* name : {"a.txt", "ab.txt", "B.txt", "sub/a.txt"}) dir.File(name);
  CShellListCtrlFiles list;
  ASSERT_EQ(list.DisplayFolder(dir.Path()), 0);
  // Everything is selected first, so the result shows that SelectPaths replaces the selection.
  list.SelectAll();
  // Only ab.txt matches: sub/a.txt is in a subfolder, b.txt differs in case from B.txt, "a" names
  // no entry and "sub" is a folder the list does not show; the return value counts the matches, 1.
  EXPECT_EQ(list.SelectPaths({dir.Path() + "/sub/a.txt", dir.Path() + "/b.txt",
                              dir.Path() + "/ab.txt", dir.Path() + "/a", dir.Path() + "/sub"}),
            1);
  std::vector<QByteArray> selected = list.GetSelectedPaths();
  EXPECT_EQ(selected, std::vector<QByteArray>{dir.Path() + "/ab.txt"});
  // The focus moves to the newly selected entry.
  EXPECT_EQ(list.GetFocusedRow(), list.GetSelectedRows().front());
  // An empty list of paths clears the selection and returns 0.
  EXPECT_EQ(list.SelectPaths({}), 0);
  EXPECT_EQ(list.GetSelectedCount(), 0);
}

}  // namespace

namespace {

// A format 2 header asking for cost; its MAC is made with keys of zeros:
// what the dialog shows comes from the header alone, without the password.
std::string Format2Header(const lwx2::KdfCost& cost) {
  lwx2::Header header;
  header.cost = cost;
  // A record length five bytes past the fixed length, so the header is well formed.
  header.recordLength = lwx2::kRecordFixedLength + 5;
  lwx2::FileKeys keys;
  std::array<std::uint8_t, lwx2::kHeaderLength> bytes{};
  // A false result is what the test expects from a successful write.
  EXPECT_FALSE(lwx2::WriteHeader(header, keys, bytes));
  // Returns the header's bytes as a string so it can be joined to the filler.
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ListTest, PropertiesNameTheFormatAndFormat2sCostFromTheHeader) {
  const QString unusable = "Format 2, with a header Lockwren cannot use: ";
  const std::string filler(200, '\x5a');
  struct Case {
    const char* name;
    std::string content;
    QString expected;  // empty: no row at all
  };
  // Worked cases: .lwx in any letter case is format 1; other names get no row; a format 2 header
  // is found by its first bytes even under .bin; memory 64u << 10 shows as 64 MiB, so 1u << 30 is
  // 1 TiB, which is refused; a header cut to 40 bytes counts as damaged.
  const Case cases[] = {
      {"notes.lwx", filler, "Format 1 (every version can open it)"},
      {"NOTES.LWX", filler, "Format 1 (every version can open it)"},
      {"notes.txt", filler, ""},
      {"small.lwx", Format2Header({64u << 10, 3, 1}) + filler,
       "Format 2, hardened: Argon2id (memory 64 MiB, passes 3, lanes 1)"},
      // Renamed, it is still recognised by its first bytes.
      {"renamed.bin", Format2Header(lwx2::kDefaultKdfCost) + filler,
       "Format 2, hardened: Argon2id (memory 256 MiB, passes 4, lanes 4)"},
      {"greedy.lwx", Format2Header({1u << 30, 4, 4}) + filler,
       unusable + QString::fromStdString(platform::SystemText(
                      platform::StatusError(platform::kStatusKdfCostRefused)))},
      {"cut.lwx", Format2Header(lwx2::kDefaultKdfCost).substr(0, 40),
       unusable + QString::fromStdString(
                      platform::SystemText(platform::StatusError(platform::kStatusDamagedFile)))},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray path = dir.Path() + "/" + c.name;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog reads it.
    std::ofstream(path.toStdString(), std::ios::binary) << c.content;
    panes::CPropertiesDlg dialog(path);
    EXPECT_EQ(dialog.Value("Encryption:"), c.expected);
    // Whatever the encryption row says, the other rows are still filled.
    EXPECT_FALSE(dialog.Value("Size:").isEmpty()) << "the other rows stay";
  }
}

}  // namespace
