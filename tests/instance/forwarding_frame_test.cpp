// The running window's side of a forwarded path: what it shows and selects,
// when it waits, and that it comes to the front.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "panes/shell_tree_ctrl.h"
#include "tests/gui/gui_test_support.h"

namespace {

using app::CMainFrame;
using guitest::ScratchFolder;

class ForwardingTest : public guitest::FrameFixture {
 protected:
  static std::vector<QByteArray> SelectedNames(panes::ShellListView* list) {
    std::vector<QByteArray> names;
    for (const QByteArray& path : list->GetSelectedPaths())
      names.push_back(path.mid(path.lastIndexOf('/') + 1));
    return names;
  }
};

using guitest::BusyLauncher;

TEST_F(ForwardingTest, ShowsTheFolderAndSelectsTheNamedEntry) {
  ScratchFolder dir;
  const QByteArray docs = dir.Folder("Docs");
  for (int i = 0; i < 200; ++i)
    dir.File("Docs/file" + QByteArray::number(i).rightJustified(3, '0') + "_txt.lwx");
  dir.File("Docs/plain.txt");
  dir.File("Docs/Report_pdf.lwx");
  dir.Folder("Docs/notes");
  dir.File("Docs/notes_txt.lwx");
  dir.Folder("Docs/empty");
  const QByteArray other = dir.Folder("Other");

  struct Case {
    const char* what;
    QByteArray path;
    QByteArray folder;                 // shown in the tree and both lists
    std::vector<QByteArray> selected;  // in the encrypted-files list
  };
  const std::vector<Case> cases = {
      {"a file far down the list", docs + "/file180_txt.lwx", docs, {"file180_txt.lwx"}},
      {"letter case ignored, name taken as a prefix", docs + "/REPORT", docs, {"Report_pdf.lwx"}},
      {"enclosing quotes removed", "\"" + docs + "/file007_txt.lwx\"", docs, {"file007_txt.lwx"}},
      {"a folder: its parent, its name looked up", docs + "/notes", docs, {"notes_txt.lwx"}},
      {"a folder with a slash behind it", docs + "/notes/", docs, {"notes_txt.lwx"}},
      {"a folder whose name is not listed", docs + "/empty", docs, {}},
      {"a plain file is not in the lower list", docs + "/plain.txt", docs, {}},
      {"a file that is not there", docs + "/gone.lwx", docs, {}},
      {"the root", "/", "/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = Start(other + "/x");
    QApplication::setActiveWindow(frame.get());
    frame->SetActivePane(0);
    frame->OnForwardedPath(c.path);
    EXPECT_FALSE(frame->HasPendingPath());
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), c.folder);
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), c.folder);
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), c.folder);
    EXPECT_EQ(frame->ActivePaneRow(), 1);
    panes::ShellListView* list = frame->EncryptedList();
    EXPECT_EQ(SelectedNames(list), c.selected);
    if (!c.selected.empty()) {
      const int row = list->GetSelectedRows().front();
      EXPECT_EQ(list->GetFocusedRow(), row);
      QAbstractItemView* view = list->CurrentItemView();
      EXPECT_TRUE(
          view->viewport()->rect().intersects(view->visualRect(list->Model()->index(row, 0))));
      EXPECT_EQ(QApplication::focusWidget(), view);
    }
    EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 0);
  }
  EXPECT_TRUE(m_launches.empty());  // nothing is ever started from a path
}

TEST_F(ForwardingTest, PathsThatNameNoFolderLeaveTheWindowAsItIs) {
  ScratchFolder dir;
  const QByteArray shown = dir.Folder("shown");
  dir.File("shown/keep.lwx");
  const QByteArray file = dir.File("a_file");
  for (const QByteArray& path : {QByteArray(), QByteArray("relative/x.lwx"),
                                 dir.Path() + "/missing/x.lwx", file + "/below_a_file.lwx"}) {
    SCOPED_TRACE(path.constData());
    auto frame = Start(shown + "/keep.lwx");
    ASSERT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
    frame->OnForwardedPath(path);
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), shown);
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), shown);
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), shown);
    EXPECT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
  }
}

TEST_F(ForwardingTest, ListsAreReadAgainForTheirOwnFolder) {
  ScratchFolder dir;
  dir.File("old_txt.lwx");
  auto frame = Start(dir.Path() + "/old_txt.lwx");
  ASSERT_EQ(frame->EncryptedList()->GetItemCount(), 1);
  const QByteArray created = dir.File("new_txt.lwx");
  dir.File("new.txt");
  frame->OnForwardedPath(created);
  EXPECT_EQ(frame->EncryptedList()->GetItemCount(), 2);
  EXPECT_EQ(frame->FilesList()->GetItemCount(), 1);
  EXPECT_EQ(SelectedNames(frame->EncryptedList()), std::vector<QByteArray>{"new_txt.lwx"});
}

TEST_F(ForwardingTest, WaitsWhileAnOperationRunsAndOnlyTheLatestPathIsShown) {
  ScratchFolder dir;
  const QByteArray first = dir.Folder("first");
  dir.File("first/a.txt");
  dir.File("first/a_txt.lwx");
  const QByteArray second = dir.Folder("second");
  dir.File("second/b_txt.lwx");
  const QByteArray third = dir.Folder("third");
  dir.File("third/c_txt.lwx");
  auto frame = Start(first + "/a_txt.lwx");
  frame->SetActivePane(0);
  frame->FilesList()->SelectAll();

  BusyLauncher launcher;
  UseLauncher(&launcher);
  frame->OnForwardedPath(second + "/b_txt.lwx");
  frame->OnForwardedPath(third + "/c_txt.lwx");
  // The running operation's lists stay as they are, whatever time passes.
  EXPECT_TRUE(frame->HasPendingPath());
  frame->DeliverPendingPath();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->HasPendingPath());
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), first);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 1);
  EXPECT_EQ(frame->ActivePaneRow(), 0);

  launcher.busy = false;
  // It is shown without anybody asking: the waiting path looks again by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->HasPendingPath(); }, 10000));
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), third);
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), third);
  EXPECT_EQ(SelectedNames(frame->EncryptedList()), std::vector<QByteArray>{"c_txt.lwx"});
  EXPECT_EQ(launcher.launches, 0);
  UseLauncher(nullptr);
}

TEST_F(ForwardingTest, AMinimisedWindowIsRestored) {
  ScratchFolder dir;
  dir.File("a_txt.lwx");
  for (const Qt::WindowStates before :
       {Qt::WindowStates(Qt::WindowMinimized),
        Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized)}) {
    auto frame = Start();
    frame->setWindowState(before);
    ASSERT_TRUE(frame->isMinimized());
    frame->OnForwardedPath(dir.Path() + "/a_txt.lwx");
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(frame->isVisible());
    // A window that was maximised before it was minimised comes back so.
    EXPECT_EQ(frame->isMaximized(), bool(before & Qt::WindowMaximized));
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), dir.Path());
  }
}

TEST_F(ForwardingTest, AnOpenDialogComesToTheFrontAndThePathWaitsForIt) {
  ScratchFolder dir;
  const QByteArray start = dir.Folder("start");
  const QByteArray target = dir.Folder("target");
  dir.File("target/t_txt.lwx");
  auto frame = Start(start + "/x");
  QDialog dialog(frame.get());
  dialog.setModal(true);
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

  frame->OnForwardedPath(target + "/t_txt.lwx");
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_TRUE(frame->HasPendingPath());
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), start);

  dialog.accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->HasPendingPath(); }, 10000));
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), target);
  EXPECT_EQ(SelectedNames(frame->EncryptedList()), std::vector<QByteArray>{"t_txt.lwx"});
}

}  // namespace
