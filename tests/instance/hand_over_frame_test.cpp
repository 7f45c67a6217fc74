// SPDX-License-Identifier: GPL-3.0-or-later
// The running window's side of files handed over from outside (a later
// start, the command line, a file manager): what it shows and selects,
// which operation it then starts, when it waits, and that it comes to the
// front.
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "app/bars.h"
#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "app/ribbon.h"
#include "app/ribbon_panel_area.h"
#include "panes/shell_tree_ctrl.h"
#include "panes/uri_list.h"
#include "resources/commands.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

namespace {

using app::CMainFrame;
using app::HandOver;
using app::HandOverOperation;
using guitest::BusyLauncher;
using guitest::ScratchFolder;

std::vector<QByteArray> SelectedNames(panes::ShellListView* list) {
  std::vector<QByteArray> names;
  for (const QByteArray& path : list->GetSelectedPaths())
    names.push_back(path.mid(path.lastIndexOf('/') + 1));
  return names;
}

HandOver Show(std::vector<QByteArray> paths) {
  return {HandOverOperation::kShow, std::move(paths)};
}

class HandOverTest : public guitest::FrameFixture {
 protected:
  // Drags data over the window to the middle of a widget and drops it
  // there, as the window system hands it to the window: the window finds
  // the widget under the point and where the drop goes. False when the
  // window refused the drag.
  static bool DropOn(CMainFrame* frame, QWidget* target, const QMimeData& data) {
    const QPoint point = target->mapTo(frame, target->rect().center());
    QWindow* window = frame->windowHandle();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // The files stay where they were: the drop only copies their names.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return drop.isAccepted();
  }
  // File URLs as Qt programs (Dolphin among them) put them in a drag.
  static std::unique_ptr<QMimeData> FilesData(const std::vector<QByteArray>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QByteArray& path : paths) urls << QUrl::fromLocalFile(QString::fromUtf8(path));
    data->setUrls(urls);
    return data;
  }
};

TEST_F(HandOverTest, ShowsTheFirstFilesFolderAndSelectsTheGivenFilesOfIt) {
  ScratchFolder dir;
  const QByteArray docs = dir.Folder("Docs");
  for (int i = 0; i < 200; ++i)
    dir.File("Docs/file" + QByteArray::number(i).rightJustified(3, '0') + "_txt.lwx");
  dir.File("Docs/plain.txt");
  dir.File("Docs/Report_pdf.lwx");
  const QByteArray notes = dir.Folder("Docs/notes");
  dir.File("Docs/notes/inside.txt");
  const QByteArray other = dir.Folder("Other");
  dir.File("Other/x.txt");
  dir.File("Other/y_txt.lwx");

  struct Case {
    const char* what;
    std::vector<QByteArray> paths;
    QByteArray folder;  // shown in the tree and both lists
    std::vector<QByteArray> plain, encrypted;
    int activeRow;
    QString status;
  };
  const QString none = "Ready";
  const std::vector<Case> cases = {
      {"an encrypted file far down the list",
       {docs + "/file180_txt.lwx"},
       docs,
       {},
       {"file180_txt.lwx"},
       1,
       none},
      {"a plain file", {docs + "/plain.txt"}, docs, {"plain.txt"}, {}, 0, none},
      {"plain and encrypted files of one folder",
       {docs + "/plain.txt", docs + "/Report_pdf.lwx", docs + "/file007_txt.lwx"},
       docs,
       {"plain.txt"},
       {"file007_txt.lwx", "Report_pdf.lwx"},
       0,
       none},
      {"the encrypted one given first",
       {docs + "/Report_pdf.lwx", docs + "/plain.txt"},
       docs,
       {"plain.txt"},
       {"Report_pdf.lwx"},
       1,
       none},
      {"files in two folders: the first one's folder",
       {docs + "/file001_txt.lwx", other + "/x.txt", other + "/y_txt.lwx"},
       docs,
       {},
       {"file001_txt.lwx"},
       1,
       "2 of the given files are not in this folder and were left out."},
      {"one file in another folder",
       {other + "/x.txt", docs + "/plain.txt"},
       other,
       {"x.txt"},
       {},
       0,
       "1 of the given files is not in this folder and was left out."},
      {"a folder is shown itself", {notes}, notes, {}, {}, 1, none},
      {"with a slash behind it", {notes + "/"}, notes, {}, {}, 1, none},
      {"a folder and files in it",
       {notes, notes + "/inside.txt"},
       notes,
       {"inside.txt"},
       {},
       0,
       none},
      {"a file that is gone is passed over",
       {docs + "/gone.lwx", other + "/y_txt.lwx"},
       other,
       {},
       {"y_txt.lwx"},
       1,
       none},
      {"the root", {"/"}, "/", {}, {}, 1, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = Start(other + "/x");
    QApplication::setActiveWindow(frame.get());
    frame->SetActivePane(c.activeRow == 0 ? 1 : 0);  // so that the change shows
    frame->OnHandOver(Show(c.paths));
    EXPECT_FALSE(frame->HasPendingHandOver());
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), c.folder);
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), c.folder);
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), c.folder);
    EXPECT_EQ(SelectedNames(frame->FilesList()), c.plain);
    EXPECT_EQ(SelectedNames(frame->EncryptedList()), c.encrypted);
    EXPECT_EQ(frame->ActivePaneRow(), c.activeRow);
    EXPECT_EQ(frame->GetStatusBar()->PaneText(), c.status);
    panes::ShellListView* list = frame->ActiveView()->List();
    if (list->GetSelectedCount() > 0) {
      // The first selected entry is focused and scrolled into view.
      const int row = list->GetSelectedRows().front();
      EXPECT_EQ(list->GetFocusedRow(), row);
      QAbstractItemView* view = list->CurrentItemView();
      EXPECT_TRUE(
          view->viewport()->rect().intersects(view->visualRect(list->Model()->index(row, 0))));
      EXPECT_EQ(QApplication::focusWidget(), view);
    }
    if (c.status != none) {
      // Another program changing the folder leaves the notice standing.
      const int before = frame->FilesList()->GetItemCount();
      const QByteArray made = c.folder + "/made-meanwhile.txt";
      QFile(QString::fromUtf8(made)).open(QIODevice::WriteOnly);
      ASSERT_EVENTUALLY(frame->FilesList()->GetItemCount() == before + 1, 10000);
      EXPECT_EQ(frame->GetStatusBar()->PaneText(), c.status);
      QFile::remove(QString::fromUtf8(made));
    }
  }
  EXPECT_TRUE(m_launches.empty());  // showing files starts nothing
}

TEST_F(HandOverTest, HandOversThatNameNothingLeaveTheWindowAsItIs) {
  ScratchFolder dir;
  const QByteArray shown = dir.Folder("shown");
  dir.File("shown/keep.lwx");
  const QByteArray file = dir.File("a_file");
  for (const std::vector<QByteArray>& paths : {std::vector<QByteArray>{},
                                               {"relative/x.lwx"},
                                               {dir.Path() + "/missing/x.lwx"},
                                               {file + "/below_a_file.lwx"}}) {
    SCOPED_TRACE(paths.empty() ? "no paths" : paths.front().constData());
    auto frame = Start(shown + "/keep.lwx");
    ASSERT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
    frame->OnHandOver(Show(paths));
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), shown);
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), shown);
    EXPECT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
    for (HandOverOperation operation : {HandOverOperation::kEncrypt, HandOverOperation::kWipe})
      frame->OnHandOver({operation, paths});
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
  }
  EXPECT_TRUE(m_launches.empty());
}

TEST_F(HandOverTest, ListsAreReadAgainForTheirOwnFolder) {
  ScratchFolder dir;
  dir.File("old_txt.lwx");
  auto frame = Start(dir.Path() + "/old_txt.lwx");
  ASSERT_EQ(frame->EncryptedList()->GetItemCount(), 1);
  const QByteArray created = dir.File("new_txt.lwx");
  const QByteArray plain = dir.File("new.txt");
  frame->OnHandOver(Show({created, plain}));
  EXPECT_EQ(frame->EncryptedList()->GetItemCount(), 2);
  EXPECT_EQ(frame->FilesList()->GetItemCount(), 1);
  EXPECT_EQ(SelectedNames(frame->EncryptedList()), std::vector<QByteArray>{"new_txt.lwx"});
  EXPECT_EQ(SelectedNames(frame->FilesList()), std::vector<QByteArray>{"new.txt"});
}

// Each operation with files of one folder and of two: what the window asks
// its launcher for, with which files, or what the status bar says instead.
TEST_F(HandOverTest, AnOperationStartsAsItsCommandWouldOnTheSelectedFiles) {
  ScratchFolder dir;
  const QByteArray one = dir.Folder("one");
  const QByteArray a = dir.File("one/a.txt");
  const QByteArray b = dir.File("one/b.txt");
  const QByteArray c = dir.File("one/c_txt.lwx");
  dir.Folder("two");
  const QByteArray d = dir.File("two/d.txt");
  const QByteArray e = dir.File("two/e_txt.lwx");
  const auto kWindow = panes::WipeOrigin::kWindow;
  const auto kOutside = panes::WipeOrigin::kHandedOver;

  struct Case {
    HandOverOperation operation;
    std::vector<QByteArray> paths;
    const char* launched;  // nullptr: nothing
    int row;               // the list it was launched from
    std::vector<QByteArray> files;
    panes::WipeOrigin origin;
    QString status;
  };
  const QString none = "Ready";
  const QString twoLeftOut = "2 of the given files are not in this folder and were left out.";
  const std::vector<Case> cases = {
      {HandOverOperation::kEncrypt, {a, b, c}, "encrypt", 0, {a, b}, kWindow, none},
      {HandOverOperation::kEncrypt, {a, d, e}, "encrypt", 0, {a}, kWindow, twoLeftOut},
      {HandOverOperation::kEncrypt,
       {c},
       nullptr,
       1,
       {},
       kWindow,
       "None of the given files is a plain file to encrypt."},
      {HandOverOperation::kDecrypt, {a, c}, "decrypt", 1, {c}, kWindow, none},
      {HandOverOperation::kDecrypt, {e, a, b}, "decrypt", 1, {e}, kWindow, twoLeftOut},
      {HandOverOperation::kDecrypt,
       {a},
       nullptr,
       0,
       {},
       kWindow,
       "None of the given files is an encrypted file to decrypt."},
      {HandOverOperation::kHash, {c}, "hash", 1, {c}, kWindow, none},
      {HandOverOperation::kHash, {d, a, b}, "hash", 0, {d}, kWindow, twoLeftOut},
      {HandOverOperation::kHash,
       {a, b},
       nullptr,
       0,
       {},
       kWindow,
       "A hash is taken of one file at a time; 2 files are selected."},
      {HandOverOperation::kWipe, {a, b}, "wipe", 0, {a, b}, kOutside, none},
      {HandOverOperation::kWipe, {c}, "wipe", 1, {c}, kOutside, none},
      {HandOverOperation::kWipe, {b, c, a}, "wipe", 0, {a, b, c}, kOutside, none},
      {HandOverOperation::kWipe,
       {e, a, d},
       "wipe",
       0,
       {d, e},
       kOutside,
       "1 of the given files is not in this folder and was left out."},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(app::OperationWord(t.operation)) + " " +
                 std::to_string(t.paths.size()) + " files, first " + t.paths.front().constData());
    m_launches.clear();
    auto frame = Start(one + "/x");
    frame->OnHandOver({t.operation, t.paths});
    // The operation starts from the event loop, after the files are shown.
    EXPECT_TRUE(m_launches.empty());
    QCoreApplication::processEvents();
    if (t.launched) {
      ASSERT_EQ(m_launches.size(), 1u);
      EXPECT_EQ(m_launches[0].operation, t.launched);
      EXPECT_EQ(m_launches[0].list, t.row == 0
                                        ? static_cast<panes::ShellListView*>(frame->FilesList())
                                        : frame->EncryptedList());
      EXPECT_EQ(m_launches[0].paths, t.files);
      EXPECT_EQ(m_launches[0].origin, t.origin);
    } else {
      EXPECT_TRUE(m_launches.empty());
    }
    EXPECT_EQ(frame->GetStatusBar()->PaneText(), t.status);
  }
}

TEST_F(HandOverTest, WaitsWhileAnOperationRunsThenShowsTheLatestAndStartsEachOperation) {
  ScratchFolder dir;
  const QByteArray first = dir.Folder("first");
  dir.File("first/a.txt");
  dir.File("first/a_txt.lwx");
  const QByteArray second = dir.Folder("second");
  const QByteArray b = dir.File("second/b_txt.lwx");
  const QByteArray third = dir.Folder("third");
  const QByteArray c = dir.File("third/c_txt.lwx");
  const QByteArray w = dir.File("third/w.txt");
  auto frame = Start(first + "/a_txt.lwx");
  frame->SetActivePane(0);
  frame->FilesList()->SelectAll();

  BusyLauncher launcher;
  UseLauncher(&launcher);
  frame->OnHandOver(Show({b}));
  frame->OnHandOver({HandOverOperation::kDecrypt, {b}});
  frame->OnHandOver(Show({c}));
  frame->OnHandOver({HandOverOperation::kWipe, {w}});
  // The running operation's lists stay as they are, whatever time passes.
  EXPECT_TRUE(frame->HasPendingHandOver());
  frame->DeliverPendingHandOver();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->HasPendingHandOver());
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), first);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 1);
  EXPECT_EQ(frame->ActivePaneRow(), 0);
  EXPECT_EQ(launcher.launches, 0);

  // Record what is shown, one hand-over after another.
  std::vector<std::pair<QByteArray, QByteArray>> shown;  // operation, folder
  QObject::connect(frame.get(), &CMainFrame::HandOverShown, frame.get(),
                   [&](const HandOver& handOver, const QByteArray& folder) {
                     shown.emplace_back(app::OperationWord(handOver.operation), folder);
                   });
  launcher.busy = false;
  // They go on without anybody asking: the waiting hand-overs look again by themselves.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->HasPendingHandOver(); }, 10000));
  QCoreApplication::processEvents();
  // The first navigation was overtaken by the later one; each operation had its turn.
  const std::vector<std::pair<QByteArray, QByteArray>> expected = {
      {"decrypt", second}, {"show", third}, {"wipe", third}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(launcher.launches, 2);
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), third);
  EXPECT_EQ(SelectedNames(frame->FilesList()), std::vector<QByteArray>{"w.txt"});
  UseLauncher(nullptr);
}

TEST_F(HandOverTest, AMinimisedWindowIsRestored) {
  ScratchFolder dir;
  dir.File("a_txt.lwx");
  for (const Qt::WindowStates before :
       {Qt::WindowStates(Qt::WindowMinimized),
        Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized)}) {
    auto frame = Start();
    frame->setWindowState(before);
    ASSERT_TRUE(frame->isMinimized());
    frame->OnHandOver(Show({dir.Path() + "/a_txt.lwx"}));
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(frame->isVisible());
    // A window that was maximised before it was minimised comes back so.
    EXPECT_EQ(frame->isMaximized(), bool(before & Qt::WindowMaximized));
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), dir.Path());
  }
}

TEST_F(HandOverTest, AnOpenDialogComesToTheFrontAndTheHandOverWaitsForIt) {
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

  frame->OnHandOver({HandOverOperation::kDecrypt, {target + "/t_txt.lwx"}});
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_TRUE(frame->HasPendingHandOver());
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), start);
  QTest::qWait(50);
  EXPECT_TRUE(m_launches.empty());

  dialog.accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->HasPendingHandOver(); }, 10000));
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), target);
  EXPECT_EQ(SelectedNames(frame->EncryptedList()), std::vector<QByteArray>{"t_txt.lwx"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_launches.empty(); }, 10000));
  EXPECT_EQ(m_launches[0].operation, "decrypt");
}

// Files dragged from a file manager and dropped on the lists, the tree or
// anywhere else are shown and selected; dropped on an operation's button
// they start it, with its dialogs.
TEST_F(HandOverTest, DropsOnEachTarget) {
  ScratchFolder dir;
  const QByteArray start = dir.Folder("start");
  dir.File("start/s.txt");
  const QByteArray target = dir.Folder("target");
  const QByteArray a = dir.File("target/a.txt");
  const QByteArray b = dir.File("target/b_txt.lwx");
  dir.File("target/other.txt");
  const QByteArray sub = dir.Folder("target/sub");
  const QByteArray elsewhere = dir.File("start/e.txt");

  using Target = std::function<QWidget*(CMainFrame*)>;
  auto button = [](int id) -> Target {
    return [id](CMainFrame* f) { return f->GetRibbon()->ButtonOf(id); };
  };
  struct Case {
    const char* what;
    Target target;
    std::vector<QByteArray> paths;
    const char* launched;  // nullptr: nothing started
    std::vector<QByteArray> files;
    QByteArray folder;
  };
  const std::vector<Case> cases = {
      {"the upper list",
       [](CMainFrame* f) { return f->FilesList()->CurrentItemView()->viewport(); },
       {a, b},
       nullptr,
       {},
       target},
      {"the lower list",
       [](CMainFrame* f) { return f->EncryptedList()->CurrentItemView()->viewport(); },
       {b},
       nullptr,
       {},
       target},
      {"the tree",
       [](CMainFrame* f) { return f->GetFolderTree()->viewport(); },
       {a, elsewhere},
       nullptr,
       {},
       target},
      {"the status bar",
       [](CMainFrame* f) { return static_cast<QWidget*>(f->GetStatusBar()); },
       {a},
       nullptr,
       {},
       target},
      {"a folder on the lower list",
       [](CMainFrame* f) { return f->EncryptedList()->CurrentItemView()->viewport(); },
       {sub},
       nullptr,
       {},
       sub},
      {"Encrypt", button(cmd::ID_FILE_ENCRYPT), {a, b}, "encrypt", {a}, target},
      {"Decrypt", button(cmd::ID_FILE_DECRYPT), {a, b}, "decrypt", {b}, target},
      {"Hash", button(cmd::ID_FILE_HASH), {b}, "hash", {b}, target},
      {"Wipe", button(cmd::ID_FILE_WIPE), {b, a, elsewhere}, "wipe", {a, b}, target},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_launches.clear();
    auto frame = Start(start + "/s.txt");
    frame->resize(1400, 700);  // every ribbon group in full
    QApplication::processEvents();
    QWidget* widget = c.target(frame.get());
    ASSERT_TRUE(widget && widget->isVisible());
    // Commands disabled for the files shown now still take drops.
    const std::unique_ptr<QMimeData> data = FilesData(c.paths);
    ASSERT_TRUE(DropOn(frame.get(), widget, *data));
    // The hand-over comes after the drop has returned to its source.
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), start);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), c.folder);
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), c.folder);
    std::vector<QByteArray> selected = frame->FilesList()->GetSelectedPaths();
    for (const QByteArray& path : frame->EncryptedList()->GetSelectedPaths())
      selected.push_back(path);
    std::vector<QByteArray> given;
    for (const QByteArray& path : c.paths)
      if (panes::ParentPath(path) == c.folder) given.push_back(path);
    std::sort(given.begin(), given.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, given);
    if (c.launched) {
      ASSERT_EQ(m_launches.size(), 1u);
      EXPECT_EQ(m_launches[0].operation, c.launched);
      EXPECT_EQ(m_launches[0].paths, c.files);
      // A dropped file is asked about as any file from outside.
      if (std::string(c.launched) == "wipe") {
        EXPECT_EQ(m_launches[0].origin, panes::WipeOrigin::kHandedOver);
      }
    } else {
      EXPECT_TRUE(m_launches.empty());
    }
  }
}

// In a narrow window the operations' group is folded into one button: a
// drop there asks which of its operations to start, and starts the one
// picked, as a drop on that operation's own button does; picking none only
// shows and selects the files.
TEST_F(HandOverTest, DropsOnAFoldedGroupStartTheOperationPicked) {
  ScratchFolder dir;
  const QByteArray start = dir.Folder("start");
  dir.File("start/s.txt");
  const QByteArray target = dir.Folder("target");
  const QByteArray a = dir.File("target/a.txt");
  const QByteArray b = dir.File("target/b_txt.lwx");
  struct Case {
    const char* pick;  // the menu entry chosen; nullptr: none (Escape)
    std::vector<QByteArray> dropped;
    const char* launched;  // nullptr: nothing started
    std::vector<QByteArray> files;
  };
  const std::vector<Case> cases = {
      {"Encrypt", {a, b}, "encrypt", {a}}, {"Decrypt", {a, b}, "decrypt", {b}},
      {"Hash", {b}, "hash", {b}},          {"Wipe", {b, a}, "wipe", {a, b}},
      {nullptr, {a, b}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick ? c.pick : "none");
    m_launches.clear();
    auto frame = Start(start + "/s.txt");
    frame->resize(frame->minimumSizeHint().width(), 700);  // every group folded
    QApplication::processEvents();
    app::RibbonPanelArea* area = frame->GetRibbon()->PanelArea();
    QToolButton* encrypt = frame->GetRibbon()->ButtonOf(cmd::ID_FILE_ENCRYPT);
    QToolButton* folded = nullptr;
    for (int panel = 0; panel < area->PanelCount(); ++panel)
      if (area->Panel(panel)->isAncestorOf(encrypt) && area->IsCollapsed(panel))
        folded = area->CollapsedButton(panel);
    ASSERT_TRUE(folded && folded->isVisible()) << "the group is not folded";

    // The question comes after the drop has returned; answer it when it
    // does (it waits in a loop of its own, so the answer comes from a timer).
    QStringList offered;
    bool asked = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      answer.stop();
      asked = true;
      for (QAction* action : menu->actions()) {
        offered << QString(action->text()).remove(QLatin1Char('&'));
        if (c.pick && offered.back() == QLatin1String(c.pick)) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, c.pick ? Qt::Key_Return : Qt::Key_Escape);
    });
    answer.start();
    const std::unique_ptr<QMimeData> data = FilesData(c.dropped);
    ASSERT_TRUE(DropOn(frame.get(), folded, *data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000)) << "no question";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(offered, (QStringList{"Encrypt", "Hash", "Decrypt", "Wipe"}));
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), target);
    if (c.launched) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !m_launches.empty(); }, 5000));
      ASSERT_EQ(m_launches.size(), 1u);
      EXPECT_EQ(m_launches[0].operation, c.launched);
      EXPECT_EQ(m_launches[0].paths, c.files);
    } else {
      QTest::qWait(50);
      EXPECT_TRUE(m_launches.empty());
      std::vector<QByteArray> selected = frame->FilesList()->GetSelectedPaths();
      for (const QByteArray& path : frame->EncryptedList()->GetSelectedPaths())
        selected.push_back(path);
      EXPECT_EQ(selected, (std::vector<QByteArray>{a, b}));
    }
  }
}

TEST_F(HandOverTest, DragsWithoutLocalFilesAreRefused) {
  ScratchFolder dir;
  dir.File("s.txt");
  auto frame = Start(dir.Path() + "/s.txt");
  QMimeData text;
  text.setText(QString::fromUtf8(dir.Path() + "/s.txt"));
  QMimeData remote;
  remote.setData("text/uri-list", "https://example.com/x.txt\r\nfile://server/share/y\r\n");
  for (const QMimeData* data : {&text, &remote}) {
    EXPECT_FALSE(DropOn(frame.get(), frame->FilesList()->CurrentItemView()->viewport(), *data));
    EXPECT_FALSE(DropOn(frame.get(), frame->GetRibbon()->ButtonOf(cmd::ID_FILE_WIPE), *data));
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 0);
}

}  // namespace
