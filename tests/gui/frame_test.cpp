// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up and settings, command routing and update rules,
// layouts, rows, the bars, the about box.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrlQuery>
#include <set>

#include "app/about_dlg.h"
#include "app/bars.h"
#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "app/ribbon.h"
#include "app/ribbon_panel_area.h"
#include "app/ribbon_split_button.h"
#include "engine/operation.h"
#include "operations/c_task_dlg.h"
#include "operations/error_dialog.h"
#include "panes/palette_colors.h"
#include "panes/shell_tree_ctrl.h"
#include "platform/error.h"
#include "resources/commands.h"
#include "settings/profile.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

namespace {

using app::CMainFrame;
using guitest::Names;
using guitest::ScratchFolder;
using namespace cmd;

class FrameTest : public guitest::FrameFixture {
 protected:
  bool Enabled(CMainFrame& frame, int id) {
    frame.UpdateCommandUI();
    return frame.ActionOf(id)->isEnabled();
  }
};

TEST_F(FrameTest, FirstStartUsesDefaultsAndWritesNothing) {
  auto frame = Start();
  EXPECT_EQ(frame->WipingPasses(), 3);
  // With no startup folder stored the window opens the home folder; the
  // tree keeps "Computer" as a root, and the caption bar names the folder.
  const QByteArray home = panes::HomeFolderPath();
  EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), home);
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), home);
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), home);
  EXPECT_EQ(panes::CShellTreeCtrl::PathOf(frame->GetFolderTree()->ComputerRoot()), "/");
  EXPECT_EQ(frame->GetCaptionBar()->Folder(), QFile::decodeName(home));
  EXPECT_TRUE(frame->GetNavigationBar()->Animation());
  EXPECT_EQ(frame->windowTitle(), "Lockwren");
  EXPECT_EQ(frame->GetCaptionBar()->Text(), "Files");
  EXPECT_EQ(frame->GetNavigationBar()->windowTitle(), "Shortcuts");
  EXPECT_EQ(frame->GetNavigationBar()->PageCaption(0), "Folders");
  EXPECT_EQ(frame->GetStatusBar()->PaneText(), "Ready");
  EXPECT_TRUE(frame->IsClockRunning());
  frame->close();
  EXPECT_FALSE(frame->IsClockRunning());
  for (const QString& key : StoredKeys())
    EXPECT_FALSE(key.startsWith("Workspace/Options")) << key.toStdString();
  EXPECT_FALSE(StoredKeys().contains("Workspace/OutlookAnimation"));
  EXPECT_TRUE(StoredKeys().contains("Workspace/WindowPlacement/MainWindowRect"));
}

TEST_F(FrameTest, StoredValuesAreReadAndGarbageGivesDefaults) {
  struct Case {
    QVariant stored;
    int expected;
  };
  const Case cases[] = {{QVariant(1), 1},   {QVariant(0), 0},     {QVariant(7), 7},
                        {QVariant(-2), -2}, {QVariant("abc"), 3}, {QVariant("99999999999"), 3},
                        {QVariant(""), 3}};
  for (const Case& c : cases) {
    Store("Workspace/Options/WipingPasses", c.stored);
    CMainFrame frame({}, &m_app);
    EXPECT_EQ(frame.WipingPasses(), c.expected) << c.stored.toString().toStdString();
  }
  Store("Workspace/OutlookAnimation", 0);
  CMainFrame still({}, &m_app);
  EXPECT_FALSE(still.GetNavigationBar()->Animation());
}

TEST_F(FrameTest, AutoCloseIsOffUnlessTicked) {
  EXPECT_FALSE(settings::ReadTaskDlgAutoClose());
  EXPECT_TRUE(StoredKeys().isEmpty());
  for (const QVariant& garbage : {QVariant("yes"), QVariant(2), QVariant("")}) {
    Store("Workspace/Options/TaskDlgAutoClose", garbage);
    EXPECT_FALSE(settings::ReadTaskDlgAutoClose()) << garbage.toString().toStdString();
  }
  settings::WriteTaskDlgAutoClose(true);
  EXPECT_TRUE(settings::ReadTaskDlgAutoClose());
  EXPECT_EQ(Stored("Workspace/Options/TaskDlgAutoClose").toInt(), 1);
  settings::WriteTaskDlgAutoClose(false);
  EXPECT_FALSE(settings::ReadTaskDlgAutoClose());
}

TEST_F(FrameTest, InitialFolderThatIsNotAFolderIsIgnored) {
  ScratchFolder dir;
  const QByteArray file = dir.File("file.txt");
  const QVariant cases[] = {
      QVariant(QByteArray("/no/such/folder") + '\0'),
      QVariant(file + '\0'),
      QVariant(dir.Path()),
      QVariant(QString::fromUtf8(dir.Path() + '\0')),
      QVariant(QByteArray("relative") + '\0'),
      QVariant(QByteArray("/tmp\0/x", 7) + '\0'),
  };
  for (const QVariant& value : cases) {
    Store("Workspace/Options/InitialFolder", value);
    CMainFrame frame({}, &m_app);
    EXPECT_EQ(frame.GetFolderTree()->SelectedPath(), panes::HomeFolderPath())
        << value.toByteArray().toStdString();
  }
}

TEST_F(FrameTest, StartupFolderSurvivesARestart) {
  ScratchFolder dir;
  const QByteArray folder = dir.Folder("start here");
  dir.File("start here/doc.txt");
  {
    auto frame = Start();
    frame->OnHandOver({app::HandOverOperation::kShow, {folder + "/doc.txt"}});
    ASSERT_EQ(frame->FilesList()->CurrentFolder(), folder);
    ASSERT_TRUE(Enabled(*frame, ID_STARTUP_FOLDER));
    EXPECT_TRUE(frame->ExecuteCommand(ID_STARTUP_FOLDER));
    frame->close();
  }
  EXPECT_EQ(Stored("Workspace/Options/InitialFolder").toByteArray(), folder + '\0');
  auto again = Start();
  EXPECT_EQ(again->GetFolderTree()->SelectedPath(), folder);
  EXPECT_EQ(again->FilesList()->CurrentFolder(), folder);
  EXPECT_EQ(Names(*again->FilesList()), std::vector<std::string>{"doc.txt"});
  // A path on the command line wins over the stored folder.
  auto withPath = Start(dir.File("other.lwx"));
  EXPECT_EQ(withPath->GetFolderTree()->SelectedPath(), dir.Path());
  // What is stored is the folder the lists show, also when the tree has
  // lost its selection (a right-click on its empty space).
  again->GetFolderTree()->clearSelection();
  again->GetFolderTree()->setCurrentItem(nullptr);
  ASSERT_TRUE(Enabled(*again, ID_STARTUP_FOLDER));
  EXPECT_TRUE(again->ExecuteCommand(ID_STARTUP_FOLDER));
  EXPECT_EQ(Stored("Workspace/Options/InitialFolder").toByteArray(), folder + '\0');
}

TEST_F(FrameTest, WipeModeIsStoredMarkedAndWipesTheActivePanesSelection) {
  ScratchFolder dir;
  dir.File("a.txt");
  auto frame = Start(dir.Path() + "/a.txt");
  frame->SetActivePane(0);
  frame->FilesList()->SelectAll();
  const int modes[] = {ID_WIPE_PASS_0, ID_WIPE_PASS_1, ID_WIPE_PASS_2, ID_WIPE_PASS_3};
  for (int n : {1, 0, 2, 3, 3}) {
    ASSERT_TRUE(frame->ExecuteCommand(modes[n]));
    EXPECT_EQ(frame->WipingPasses(), n);
    EXPECT_EQ(Stored("Workspace/Options/WipingPasses").toInt(), n);
    for (int m = 0; m < 4; ++m) {
      QAction* item = frame->ActionOf(modes[m]);
      EXPECT_EQ(item->isChecked(), m == n) << n << " " << m;
      EXPECT_EQ(!item->icon().isNull(), m == n) << n << " " << m;
    }
  }
  // With files selected, every choice wipes them in the active pane.
  ASSERT_EQ(m_launches.size(), 5u);
  for (const Launch& launch : m_launches) {
    EXPECT_EQ(launch.operation, "wipe");
    EXPECT_EQ(launch.list, frame->FilesList());
  }
  frame->FilesList()->SelectNone();
  ASSERT_TRUE(frame->ExecuteCommand(modes[2]));
  EXPECT_EQ(m_launches.size(), 5u) << "nothing selected: only the mode changes";
  EXPECT_EQ(frame->WipingPasses(), 2);
  frame->SetWipingPasses(7);
  frame->UpdateCommandUI();
  for (int id : modes) {
    EXPECT_FALSE(frame->ActionOf(id)->isChecked());
    EXPECT_TRUE(frame->ActionOf(id)->icon().isNull());
  }
}

TEST_F(FrameTest, LayoutCyclesBackInFourStepsAndOnlyDetailsTintsTheSortedColumn) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.lwx");
  auto frame = Start(dir.Path() + "/a.txt");
  struct Step {
    panes::Layout layout;
    int image;
    int radio;
  };
  const Step steps[] = {{panes::LVS_ICON, 1, ID_VIEW_LARGEICON},
                        {panes::LVS_SMALLICON, 2, ID_VIEW_SMALLICON},
                        {panes::LVS_LIST, 3, ID_VIEW_LIST},
                        {panes::LVS_REPORT, 4, ID_VIEW_DETAILS}};
  EXPECT_EQ(frame->FilesList()->GetLayout(), panes::LVS_REPORT);
  EXPECT_EQ(frame->LayoutImage(), 4);
  for (const Step& step : steps) {
    ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FILES_STYLE));
    EXPECT_EQ(frame->LayoutImage(), step.image);
    for (panes::ShellListView* list :
         {static_cast<panes::ShellListView*>(frame->FilesList()),
          static_cast<panes::ShellListView*>(frame->EncryptedList())}) {
      EXPECT_EQ(list->GetLayout(), step.layout);
      const bool details = step.layout == panes::LVS_REPORT;
      EXPECT_EQ(list->Model()->MarkSortedColumn(), details);
      const QModelIndex name = list->Model()->index(0, panes::kColName);
      const QModelIndex size = list->Model()->index(0, panes::kColSize);
      EXPECT_EQ(name.data(Qt::BackgroundRole).isValid(), details);
      EXPECT_FALSE(size.data(Qt::BackgroundRole).isValid());
      EXPECT_EQ(list->CurrentItemView()->isVisible(), true);
    }
    for (int id : {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS})
      EXPECT_EQ(frame->ActionOf(id)->isChecked(), id == step.radio);
  }
  // The direct commands set their layout at once.
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_LIST));
  EXPECT_EQ(frame->EncryptedList()->GetLayout(), panes::LVS_LIST);
  EXPECT_EQ(frame->LayoutImage(), 3);
}

TEST_F(FrameTest, CommandsFollowTheActiveViewAndDisabledAcceleratorsDoNothing) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  dir.File("c.lwx");
  auto frame = Start(dir.Path() + "/c.lwx");
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  EXPECT_EQ(frame->ActivePaneRow(), 1);
  EXPECT_EQ(frame->EncryptedList()->GetSelectedCount(), 1);
  EXPECT_FALSE(Enabled(*frame, ID_FILE_ENCRYPT));
  EXPECT_FALSE(Enabled(*frame, ID_OPEN_EXISTING));
  EXPECT_TRUE(Enabled(*frame, ID_FILE_DECRYPT));
  EXPECT_TRUE(Enabled(*frame, ID_FILE_HASH));
  EXPECT_TRUE(Enabled(*frame, ID_APP_ABOUT));

  QWidget* lower = frame->EncryptedList()->CurrentItemView();
  QTest::keyClick(lower, Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(lower, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(m_launches.empty());
  EXPECT_TRUE(m_shellCalls.empty());
  QTest::keyClick(lower, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].operation, "decrypt");
  EXPECT_EQ(m_launches[0].list, frame->EncryptedList());

  // Clicking into the upper list makes it the active view.
  QTableView* upper = frame->FilesList()->DetailsView();
  QTest::mouseClick(upper->viewport(), Qt::LeftButton, Qt::NoModifier,
                    upper->visualRect(frame->FilesList()->Model()->index(0, 0)).center());
  EXPECT_EQ(frame->ActivePaneRow(), 0);
  EXPECT_TRUE(Enabled(*frame, ID_FILE_ENCRYPT));
  EXPECT_FALSE(Enabled(*frame, ID_FILE_DECRYPT));
  QTest::keyClick(upper, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(m_launches.size(), 1u);
  QTest::keyClick(upper, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 2);
  EXPECT_FALSE(Enabled(*frame, ID_SELECT_ALL));
  EXPECT_FALSE(Enabled(*frame, ID_FILE_HASH));
  QTest::keyClick(upper, Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(m_launches.size(), 2u);
  EXPECT_EQ(m_launches[1].operation, "wipe");
  EXPECT_EQ(m_launches[1].paths,
            (std::vector<QByteArray>{dir.Path() + "/a.txt", dir.Path() + "/b.txt"}));
  QTest::keyClick(upper, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 0);
  QTest::keyClick(upper, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(m_launches.size(), 2u);
}

TEST_F(FrameTest, UpFollowsTheListsAndNeedsTheNavigationPane) {
  ScratchFolder dir;
  const QByteArray inner = dir.Folder("inner");
  auto frame = Start(inner + "/none.lwx");
  ASSERT_EQ(frame->FilesList()->CurrentFolder(), inner);
  EXPECT_TRUE(Enabled(*frame, ID_VIEW_FOLDERUP));
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FOLDERUP));
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), dir.Path());
  EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), dir.Path());
  EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), dir.Path());

  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FOLDERS_PANE));
  EXPECT_TRUE(frame->GetNavigationBar()->isHidden());
  EXPECT_FALSE(frame->ActionOf(ID_VIEW_FOLDERS_PANE)->isChecked());
  EXPECT_FALSE(Enabled(*frame, ID_VIEW_FOLDERUP));
  EXPECT_FALSE(frame->ExecuteCommand(ID_VIEW_FOLDERUP));
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), dir.Path());
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FOLDERS_PANE));
  EXPECT_TRUE(frame->ActionOf(ID_VIEW_FOLDERS_PANE)->isChecked());

  frame->GetFolderTree()->setCurrentItem(frame->GetFolderTree()->ComputerRoot());
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), "/");
  EXPECT_FALSE(Enabled(*frame, ID_VIEW_FOLDERUP));
}

TEST_F(FrameTest, RefreshRereadsTheTreeAndSelectsTheListsFolder) {
  ScratchFolder dir;
  const QByteArray inner = dir.Folder("inner");
  auto frame = Start(inner + "/x.lwx");
  frame->FilesList()->DisplayParentFolder();
  frame->EncryptedList()->DisplayParentFolder();
  dir.File("new.txt");
  dir.Folder("added");
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_REFRESH));
  EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), dir.Path());
  EXPECT_EQ(Names(*frame->FilesList()), std::vector<std::string>{"new.txt"});
  QTreeWidgetItem* item = frame->GetFolderTree()->currentItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->childCount(), 2);  // "added" appears
}

TEST_F(FrameTest, BarsToggleAndTheStatusBarTakesAnInformationText) {
  auto frame = Start();
  for (int id : {ID_VIEW_CAPTION_BAR, ID_VIEW_STATUS_BAR}) {
    EXPECT_TRUE(frame->ActionOf(id)->isChecked()) << id;
    ASSERT_TRUE(frame->ExecuteCommand(id));
    EXPECT_FALSE(frame->ActionOf(id)->isChecked()) << id;
    EXPECT_FALSE(frame->GetRibbon()->CheckBoxOf(id)->isChecked()) << id;
    ASSERT_TRUE(frame->ExecuteCommand(id));
    EXPECT_TRUE(frame->ActionOf(id)->isChecked()) << id;
  }
  app::CStatusBar* status = frame->GetStatusBar();
  frame->SetInformation("Wiping 3 files");
  EXPECT_TRUE(status->HasInformation());
  EXPECT_EQ(status->Information(), "Wiping 3 files");
  frame->SetInformation({});
  EXPECT_FALSE(status->HasInformation());
}

TEST(Clock, LocaleDateAndTimeWithSeconds) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9, 750));
  const QString text = app::FormatClock(when);
  EXPECT_TRUE(text.startsWith("3/7/25")) << text.toStdString();
  EXPECT_TRUE(text.contains("2:05:09")) << text.toStdString();
  EXPECT_TRUE(text.contains("PM")) << text.toStdString();
  EXPECT_EQ(app::FormatClock(QDateTime()), "Invalid DateTime");
}

TEST_F(FrameTest, RowsAreEvenAfterEveryResize) {
  auto frame = Start();
  QSplitter* splitter = frame->GetSplitter();
  for (QSize size : {QSize(900, 600), QSize(1100, 811), QSize(700, 420)}) {
    splitter->setSizes({60, 500});  // the user dragged the split bar
    frame->resize(size);
    QApplication::processEvents();
    const QList<int> rows = splitter->sizes();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_LE(std::abs(rows[0] - rows[1]), 1) << size.width() << "x" << size.height();
    EXPECT_GE(rows[0], 50);
    EXPECT_GE(rows[1], 50);
  }
  // Minimising the ribbon evens them again too.
  splitter->setSizes({60, 300});
  frame->GetRibbon()->SetMinimized(true);
  QApplication::processEvents();
  EXPECT_LE(std::abs(splitter->sizes()[0] - splitter->sizes()[1]), 1);
  EXPECT_EQ(frame->GetRibbon()->HideFlags(), 1u);
  // Double-clicking the tab restores it.
  QTest::mouseDClick(frame->GetRibbon()->CategoryTab(), Qt::LeftButton);
  EXPECT_FALSE(frame->GetRibbon()->IsMinimized());
}

TEST_F(FrameTest, CommandLineSelectsTheEncryptedFile) {
  ScratchFolder dir;
  for (int i = 0; i < 300; ++i)
    dir.File(QByteArray("file") + QByteArray::number(i).rightJustified(3, '0') + ".lwx");
  dir.File("plain.txt");
  for (const QByteArray& argument :
       {dir.Path() + "/file250.lwx", "\"" + dir.Path() + "/file250.lwx\""}) {
    auto frame = Start(argument);
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    panes::ShellListView* list = frame->EncryptedList();
    EXPECT_EQ(frame->GetFolderTree()->SelectedPath(), dir.Path());
    EXPECT_EQ(list->CurrentFolder(), dir.Path());
    const int row = list->FindItemPrefix("file250.lwx");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{row});
    EXPECT_EQ(list->GetFocusedRow(), row);
    QAbstractItemView* view = list->CurrentItemView();
    EXPECT_TRUE(
        view->viewport()->rect().intersects(view->visualRect(list->Model()->index(row, 0))));
    EXPECT_TRUE(QApplication::focusWidget() == view)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "none");
    EXPECT_EQ(frame->ActivePaneRow(), 1);
    EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 0);
  }
  auto notListed = Start(dir.Path() + "/plain.txt");
  EXPECT_EQ(notListed->EncryptedList()->GetSelectedCount(), 0);
  EXPECT_EQ(notListed->FilesList()->CurrentFolder(), dir.Path());
}

TEST_F(FrameTest, TreeSelectionsByTheUserListTheFolderInBothRows) {
  ScratchFolder dir;
  const QByteArray sub = dir.Folder("sub");
  dir.File("sub/x.txt");
  dir.File("sub/y.lwx");
  auto frame = Start(dir.Path() + "/nothing");
  panes::CShellTreeCtrl* tree = frame->GetFolderTree();
  QTreeWidgetItem* subItem = tree->currentItem()->child(0);
  ASSERT_NE(subItem, nullptr);
  tree->scrollToItem(subItem);
  const QRect rect = tree->visualItemRect(subItem);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(rect.left() + 8, rect.center().y()));
  ASSERT_EQ(tree->SelectedPath(), sub);
  EXPECT_EQ(Names(*frame->FilesList()), std::vector<std::string>{"x.txt"});
  EXPECT_EQ(Names(*frame->EncryptedList()), std::vector<std::string>{"y.lwx"});
  tree->SelectPath(dir.Path());
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), sub);
  EXPECT_TRUE(Enabled(*frame, ID_STARTUP_FOLDER));
}

TEST_F(FrameTest, KeyTipsReachTheCommands) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  auto frame = Start(dir.Path() + "/a.txt");
  frame->resize(1400, 700);  // every group in full
  QApplication::processEvents();
  frame->SetActivePane(0);
  app::Ribbon* ribbon = frame->GetRibbon();
  ribbon->ShowKeyTips(1);
  EXPECT_EQ(ribbon->VisibleKeyTips(), (QStringList{"1", "F", "H", "E"}));
  ribbon->KeyTipTyped("h");
  EXPECT_EQ(ribbon->KeyTipLevel(), 2);
  EXPECT_TRUE(ribbon->VisibleKeyTips().contains("SA"));
  EXPECT_TRUE(ribbon->VisibleKeyTips().contains("CB"));
  ribbon->KeyTipTyped("s");
  EXPECT_EQ(ribbon->VisibleKeyTips(), (QStringList{"SB", "SA", "SN", "SI"}));
  ribbon->KeyTipTyped("a");
  EXPECT_EQ(ribbon->KeyTipLevel(), 0);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 2);

  // Alt pressed and released alone shows them; Escape steps back out.
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QWidget* focus = frame->FilesList()->CurrentItemView();
  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(focus, Qt::Key_Alt);
  EXPECT_EQ(ribbon->KeyTipLevel(), 1);
  QTest::keyClick(focus, Qt::Key_H);
  EXPECT_EQ(ribbon->KeyTipLevel(), 2);
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(ribbon->KeyTipLevel(), 1);
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(ribbon->KeyTipLevel(), 0);
  // Alt as part of a chord shows nothing.
  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(focus, Qt::Key_Up, Qt::AltModifier);
  QTest::keyRelease(focus, Qt::Key_Alt);
  EXPECT_EQ(ribbon->KeyTipLevel(), 0);
}

TEST_F(FrameTest, WindowPlacementIsRestored) {
  QRect saved;
  {
    auto frame = Start();
    frame->setGeometry(QRect(40, 50, 820, 610));
    QApplication::processEvents();
    saved = frame->normalGeometry();
    frame->close();
  }
  EXPECT_EQ(Stored("Workspace/WindowPlacement/MainWindowRect").toRect(), saved);
  EXPECT_EQ(Stored("Workspace/WindowPlacement/ShowCmd").toInt(), 1);
  CMainFrame again({}, &m_app);
  EXPECT_FALSE(again.RestorePlacement());
  EXPECT_EQ(again.geometry(), saved);
}

TEST_F(FrameTest, RibbonHoldsTheCommandsWithTheirTexts) {
  auto frame = Start();
  app::Ribbon* ribbon = frame->GetRibbon();
  const std::pair<int, const char*> buttons[] = {
      {ID_VIEW_FOLDERUP, "Up"},
      {ID_VIEW_FILES_STYLE, "Layout"},
      {ID_VIEW_REFRESH, "Refresh"},
      {ID_STARTUP_FOLDER, "Set startup folder"},
      {ID_SELECT_ALL, "Select all"},
      {ID_SELECT_NONE, "Select none"},
      {ID_SELECT_INVERT, "Invert selection"},
      {ID_OPEN_EXISTING, "Open"},
      {ID_OPEN_PROPERTIES, "Properties"},
      {ID_FILE_ENCRYPT, "Encrypt"},
      {ID_FILE_HASH, "Hash"},
      {ID_FILE_DECRYPT, "Decrypt"},
      {ID_FILE_WIPE, "Wipe"},
  };
  for (const auto& [id, text] : buttons) {
    QToolButton* button = ribbon->ButtonOf(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->text(), text);
  }
  for (int id : {ID_VIEW_FILES_STYLE, ID_FILE_WIPE})
    EXPECT_EQ(ribbon->ButtonOf(id)->popupMode(), QToolButton::MenuButtonPopup);
  QStringList wipeItems;
  for (QAction* a : ribbon->MenuOf(ID_FILE_WIPE)->actions()) wipeItems << a->text();
  EXPECT_EQ(wipeItems,
            (QStringList{"&Remove files immediately", "&One pass (0x00)",
                         "&Two pass (0x00 && 0xFF)", "Th&ree pass (0x00 && 0xFF && Random)"}));
  EXPECT_EQ(frame->ActionOf(ID_VIEW_REFRESH)->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(frame->ActionOf(ID_OPEN_PROPERTIES)->shortcut(),
            QKeySequence(Qt::ALT | Qt::Key_Return));
  EXPECT_EQ(frame->ActionOf(ID_FILE_ENCRYPT)->statusTip(), "Encrypt selected files.");
}

TEST_F(FrameTest, AboutBoxShowsTheSameEachTime) {
  auto frame = Start();
  for (int round = 0; round < 2; ++round) {
    app::CAboutDlg about(&m_services, frame.get());
    EXPECT_EQ(about.windowTitle(), "About Lockwren");
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Lockwren"));
    EXPECT_TRUE(texts.contains("Version 15.1.5 (64-bit)"));
    EXPECT_TRUE(texts.contains("Licence: GNU GPL version 3 or later"));
    EXPECT_TRUE(texts.contains("Website:"));
    EXPECT_TRUE(texts.contains("Email:"));
    emit about.EmailLink()->linkActivated(app::CAboutDlg::EmailUrl());
    ASSERT_EQ(m_shellCalls.size(), static_cast<std::size_t>(round + 1));
    const QUrl mail = m_shellCalls.back().url;
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "About Lockwren");
  }
  EXPECT_TRUE(app::CAboutDlg::WebsiteUrl().startsWith("https://"));
}

}  // namespace

namespace {

TEST_F(FrameTest, OperationCommandsStayDisabledWhileAnOperationRuns) {
  ScratchFolder dir;
  dir.File("a.txt");
  auto frame = Start(dir.Path() + "/a.txt");
  frame->SetActivePane(0);
  frame->FilesList()->SelectAll();
  guitest::BusyLauncher launcher;
  UseLauncher(&launcher);
  for (int id : {ID_FILE_ENCRYPT, ID_FILE_HASH, ID_FILE_WIPE, ID_WIPE_PASS_0, ID_WIPE_PASS_3})
    EXPECT_FALSE(frame->QueryCommand(id).enabled) << id;
  EXPECT_TRUE(frame->QueryCommand(ID_SELECT_NONE).enabled);
  launcher.busy = false;
  for (int id : {ID_FILE_ENCRYPT, ID_FILE_HASH, ID_FILE_WIPE, ID_WIPE_PASS_0, ID_WIPE_PASS_3})
    EXPECT_TRUE(frame->QueryCommand(id).enabled) << id;
  UseLauncher(nullptr);
}

}  // namespace

namespace {

TEST_F(FrameTest, ClosingWhileFilesAreRemovedStopsThemFirstAndClosesAfterwards) {
  auto frame = Start();
  guitest::BusyLauncher launcher;
  UseLauncher(&launcher);
  EXPECT_FALSE(frame->close()) << "the window stays while the operation runs";
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(launcher.cancelled) << "the operation is asked to stop";
  launcher.busy = false;
  frame->OnOperationEnded();
  ASSERT_EVENTUALLY(!frame->isVisible(), 5000);
  UseLauncher(nullptr);
}

}  // namespace

namespace {

// Records each wipe with the wipe mode that was stored when it was asked for.
class ModeRecordingLauncher : public guitest::BusyLauncher {
 public:
  ModeRecordingLauncher() { busy = false; }
  void WipeSelection(panes::ShellListView& list, panes::WipeOrigin origin) override {
    QSettings settings(QStringLiteral("Hollowmere"), QStringLiteral("Lockwren"));
    storedModes.push_back(settings.value("Workspace/Options/WipingPasses").toInt());
    wiped.push_back(list.GetSelectedPaths());
    origins.push_back(origin);
  }
  std::vector<int> storedModes;
  std::vector<std::vector<QByteArray>> wiped;
  std::vector<panes::WipeOrigin> origins;
};

TEST_F(FrameTest, WipeModesCanBeChosenWithNothingSelectedFromTheArrowAndTheKeyTips) {
  ScratchFolder dir;
  dir.File("a.txt");
  auto frame = Start(dir.Path() + "/a.txt");
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  frame->SetActivePane(0);
  ASSERT_EQ(frame->FilesList()->GetSelectedCount(), 0);
  ASSERT_FALSE(Enabled(*frame, ID_FILE_WIPE)) << "nothing to wipe";

  app::Ribbon* ribbon = frame->GetRibbon();
  auto* wipe = static_cast<app::RibbonSplitButton*>(ribbon->ButtonOf(ID_FILE_WIPE));
  QMenu* menu = ribbon->MenuOf(ID_FILE_WIPE);
  EXPECT_TRUE(wipe->isEnabled()) << "the arrow answers while the command is disabled";
  EXPECT_FALSE(wipe->IsFaceEnabled());
  EXPECT_TRUE(menu->isEnabled());

  // The face does nothing, the arrow opens the menu with every mode enabled.
  QTest::mouseClick(wipe, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(m_launches.empty());
  QTimer::singleShot(0, menu, [menu] {
    for (QAction* item : menu->actions())
      EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    menu->actions().at(1)->trigger();  // One pass
    menu->close();
  });
  QTest::mouseClick(wipe, Qt::LeftButton, Qt::NoModifier, wipe->ArrowRect().center());
  ASSERT_EVENTUALLY(!menu->isVisible(), 5000);
  EXPECT_EQ(frame->WipingPasses(), 1);
  EXPECT_EQ(Stored("Workspace/Options/WipingPasses").toInt(), 1);
  EXPECT_TRUE(m_launches.empty()) << "nothing selected: only the mode changes";

  // Alt, H, W opens the same menu; its key tip 2 chooses two passes.
  ribbon->ShowKeyTips(1);
  ribbon->KeyTipTyped("h");
  ASSERT_TRUE(ribbon->VisibleKeyTips().contains("W"));
  QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_2); });
  ribbon->KeyTipTyped("w");
  ASSERT_EVENTUALLY(!menu->isVisible(), 5000);
  EXPECT_EQ(frame->WipingPasses(), 2);
  EXPECT_TRUE(m_launches.empty());
}

TEST_F(FrameTest, AModeChosenWithFilesSelectedIsStoredBeforeTheWipeIsAskedFor) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  auto frame = Start(dir.Path() + "/a.txt");
  frame->SetActivePane(0);
  frame->FilesList()->SelectAll();
  ModeRecordingLauncher launcher;
  UseLauncher(&launcher);
  ASSERT_TRUE(frame->ExecuteCommand(ID_WIPE_PASS_1));
  ASSERT_TRUE(frame->ExecuteCommand(ID_WIPE_PASS_0));
  EXPECT_EQ(launcher.storedModes, (std::vector<int>{1, 0}));
  ASSERT_EQ(launcher.wiped.size(), 2u);
  EXPECT_EQ(launcher.wiped[0].size(), 2u);
  // A mode picked is not a wipe command: the question comes even when it
  // is switched off for the Wipe button.
  for (panes::WipeOrigin origin : launcher.origins)
    EXPECT_EQ(origin, panes::WipeOrigin::kModeChoice);
  UseLauncher(nullptr);
}

// "Ask before wiping" in the ribbon shows and sets the stored choice, so
// that "Do not ask again" can be undone in the window.
TEST_F(FrameTest, AskBeforeWipingCheckIsBoundToTheStoredChoice) {
  auto frame = Start();
  frame->resize(1400, 700);
  QApplication::processEvents();
  QCheckBox* box = frame->GetRibbon()->CheckBoxOf(ID_OPTION_CONFIRM_WIPE);
  ASSERT_NE(box, nullptr);
  frame->UpdateCommandUI();
  EXPECT_TRUE(box->isChecked()) << "asks by default";
  Store("Workspace/Options/ConfirmWipe", 0);  // "Do not ask again" was ticked
  frame->UpdateCommandUI();
  EXPECT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(Stored("Workspace/Options/ConfirmWipe").toInt(), 1);
  EXPECT_TRUE(box->isChecked());
  ASSERT_TRUE(frame->ExecuteCommand(ID_OPTION_CONFIRM_WIPE));
  EXPECT_EQ(Stored("Workspace/Options/ConfirmWipe").toInt(), 0);
  EXPECT_FALSE(box->isChecked());
}

TEST_F(FrameTest, AClickMakesAListActiveAndTheOtherDrawsAnInactiveSelection) {
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.lwx");
  auto frame = Start(dir.Path() + "/b.lwx");
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  panes::ShellListView* upper = frame->FilesList();
  panes::ShellListView* lower = frame->EncryptedList();
  upper->SetSelected(0, true);
  ASSERT_EQ(frame->ActivePaneRow(), 1);
  auto highlight = [](panes::ShellListView* list) {
    return list->DetailsView()->palette().color(QPalette::Active, QPalette::Highlight);
  };
  EXPECT_TRUE(lower->IsActiveSelection());
  EXPECT_FALSE(upper->IsActiveSelection());
  EXPECT_NE(highlight(upper), highlight(lower));
  EXPECT_EQ(highlight(lower), frame->palette().color(QPalette::Active, QPalette::Highlight));

  // The upper list has the keyboard focus, yet the commands act on the lower
  // one (as after a path handed over by a second start): a click on the
  // upper list makes it the active one.
  upper->DetailsView()->setFocus();
  frame->SetActivePane(1);
  ASSERT_TRUE(upper->DetailsView()->hasFocus());
  EXPECT_FALSE(Enabled(*frame, ID_FILE_ENCRYPT));
  QTableView* view = upper->DetailsView();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(upper->Model()->index(0, 0)).center());
  EXPECT_EQ(frame->ActivePaneRow(), 0);
  EXPECT_TRUE(Enabled(*frame, ID_FILE_ENCRYPT));
  EXPECT_TRUE(upper->IsActiveSelection());
  EXPECT_FALSE(lower->IsActiveSelection());
}

// However the lists come to show a folder, the tree shows it too, and Ctrl+S
// stores it.
TEST_F(FrameTest, TheTreeShowsTheFolderTheListsShow) {
  ScratchFolder dir;
  const QByteArray inner = dir.Folder("inner");
  const QByteArray deeper = dir.Folder("inner/deeper");
  dir.File("inner/deeper/x.lwx");
  auto frame = Start(deeper + "/x.lwx");
  panes::CShellTreeCtrl* tree = frame->GetFolderTree();
  auto expectInStep = [&](const char* how, const QByteArray& folder) {
    SCOPED_TRACE(how);
    QApplication::processEvents();
    EXPECT_EQ(frame->FilesList()->CurrentFolder(), folder);
    EXPECT_EQ(frame->EncryptedList()->CurrentFolder(), folder);
    EXPECT_EQ(tree->SelectedPath(), folder);
    EXPECT_EQ(tree->currentItem() ? panes::CShellTreeCtrl::PathOf(tree->currentItem()) : "",
              folder);
    ASSERT_TRUE(frame->ExecuteCommand(ID_STARTUP_FOLDER));
    EXPECT_EQ(Stored("Workspace/Options/InitialFolder").toByteArray(), folder + '\0');
  };
  expectInStep("a start path", deeper);
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FOLDERUP));
  expectInStep("Up", inner);
  // A folder made after the tree was filled, shown by a path handed over.
  const QByteArray late = dir.Folder("inner/late");
  dir.File("inner/late/y.lwx");
  frame->OnHandOver({app::HandOverOperation::kShow, {late + "/y.lwx"}});
  expectInStep("a path handed over, into a folder made since", late);
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_REFRESH));
  expectInStep("F5", late);
  frame->FilesList()->DisplayParentFolder();
  frame->EncryptedList()->DisplayParentFolder();
  expectInStep("a list going up by itself", inner);
}

// The tree scrolled so that a sibling right below an open branch shows, and
// that sibling clicked: the open branch above closes, the rows move up, and
// the tree keeps the clicked folder selected, not the one that moved under
// the pointer.
TEST_F(FrameTest, AClickOnASiblingBelowAnOpenBranchSelectsThatSibling) {
  ScratchFolder dir;
  for (int i = 0; i < 30; ++i) dir.Folder("d" + QByteArray::number(i).rightJustified(2, '0'));
  for (int i = 0; i < 30; ++i) dir.Folder("d05/s" + QByteArray::number(i).rightJustified(2, '0'));
  auto frame = Start(dir.Path() + "/d05/none");
  panes::CShellTreeCtrl* tree = frame->GetFolderTree();
  QApplication::processEvents();
  ASSERT_EQ(tree->SelectedPath(), dir.Path() + "/d05");
  QTreeWidgetItem* d05 = tree->currentItem();
  ASSERT_TRUE(d05->isExpanded());
  QTreeWidgetItem* sibling = d05->parent()->child(6);  // d06
  tree->scrollToItem(sibling, QAbstractItemView::PositionAtBottom);
  QApplication::processEvents();
  const QRect rect = tree->visualItemRect(sibling);
  const QPoint onName(rect.left() + 10, rect.center().y());
  ASSERT_TRUE(tree->viewport()->rect().contains(onName));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
  ASSERT_EVENTUALLY(!d05->isExpanded(), 5000);
  const QByteArray d06 = dir.Path() + "/d06";
  EXPECT_EQ(tree->SelectedPath(), d06);
  EXPECT_EQ(panes::CShellTreeCtrl::PathOf(tree->currentItem()), d06);
  EXPECT_EQ(frame->FilesList()->CurrentFolder(), d06);
  EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualItemRect(tree->currentItem())));
  ASSERT_TRUE(frame->ExecuteCommand(ID_STARTUP_FOLDER));
  EXPECT_EQ(Stored("Workspace/Options/InitialFolder").toByteArray(), d06 + '\0');
}

TEST_F(FrameTest, DialogsOpenCentredOnTheWindowEachTime) {
  auto frame = Start();
  // Inside the screen (800 x 600 on the offscreen platform), so that no
  // dialog has to be kept on it.
  frame->setGeometry(40, 30, 720, 540);
  QApplication::processEvents();
  auto expectCentred = [&](QWidget* dialog, const char* what) {
    const QPoint gap = dialog->frameGeometry().center() - frame->frameGeometry().center();
    EXPECT_LE(gap.manhattanLength(), 4) << what << ": " << gap.x() << "," << gap.y();
  };
  // The progress dialog of a hash (narrow), then of an encryption, then the
  // same after the user moved it and after an error dialog.
  operations::CTaskDlg progress(frame.get());
  for (int operation : {OPERATION_HASH, OPERATION_ENCRYPT, OPERATION_WIPE}) {
    progress.SetupOperation("/data/some file.txt", operation, 1, 3);
    progress.show();
    expectCentred(&progress, "progress");
    progress.move(0, 0);
    progress.hide();
  }
  operations::TaskDialog error(frame.get());
  operations::SetupErrorDialog(
      error, MakeFailureReport(platform::ErrnoError(EEXIST), FailureSite::CreateTarget));
  error.show();
  expectCentred(&error, "error");
  // A message box over a dialog of the window.
  QMessageBox box(QMessageBox::Critical, "Lockwren", "Blank passwords not allowed.",
                  QMessageBox::Ok, &error);
  box.show();
  expectCentred(&box, "message box");
  box.hide();
  error.hide();
  progress.show();
  expectCentred(&progress, "progress again");
  progress.hide();
  app::CAboutDlg about(&m_services, frame.get());
  about.show();
  expectCentred(&about, "about");
}

TEST_F(FrameTest, DetailsNeverNeedAHorizontalScrollBar) {
  ScratchFolder dir;
  for (int i = 0; i < 80; ++i) dir.File("file" + QByteArray::number(i) + ".txt");
  auto frame = Start(dir.Path() + "/none");
  for (int width : {800, 850, 900, 950, 1000, 1050, 1100, 1150, 1200, 1300, 1500, 1100, 700, 600}) {
    frame->resize(width, 700);
    QApplication::processEvents();
    for (panes::ShellListView* list :
         {static_cast<panes::ShellListView*>(frame->FilesList()),
          static_cast<panes::ShellListView*>(frame->EncryptedList())}) {
      QTableView* view = list->DetailsView();
      int total = 0;
      for (int column = 0; column < list->GetHeaderItemCount(); ++column)
        total += list->GetColumnWidth(column);
      EXPECT_LE(total, view->viewport()->width()) << width;
      EXPECT_EQ(view->horizontalHeader()->offset(), 0) << width;
      // Scroll bars come and go a moment after their range changes.
      ASSERT_EVENTUALLY(!view->horizontalScrollBar()->isVisible(), 5000)
          << QByteArray::number(width).constData();
    }
    EXPECT_TRUE(frame->FilesList()->DetailsView()->verticalScrollBar()->isVisible()) << width;
  }
}

TEST_F(FrameTest, ModifiedShowsTheWholeDateAndTimeAtTheDefaultSize) {
  ScratchFolder dir;
  dir.File("a.txt");
  auto frame = std::make_unique<CMainFrame>(dir.Path() + "/a.txt", &m_app, &m_services);
  frame->resize(1100, 720);  // what a first start gives it on a screen large enough
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  panes::ShellListView* list = frame->FilesList();
  const std::int64_t modified = list->Model()->Entry(0).modifiedMs;
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(modified);
  const QStringList forms = panes::ModifiedTexts(modified);
  ASSERT_EQ(forms.size(), 3);
  // Each form is complete: the year, the day and the time to the minute.
  for (const QString& form : forms) {
    EXPECT_TRUE(form.contains(QString::number(when.date().year() % 100))) << form.toStdString();
    EXPECT_TRUE(form.contains(QString::number(when.date().day()))) << form.toStdString();
    EXPECT_TRUE(form.contains(QStringLiteral("%1").arg(when.time().minute(), 2, 10, QChar('0'))))
        << form.toStdString();
  }
  const QFontMetrics metrics(list->DetailsView()->font());
  const int room = list->GetColumnWidth(panes::kColModified) - 8;
  bool fits = false;
  for (const QString& form : forms) fits = fits || metrics.horizontalAdvance(form) <= room;
  EXPECT_TRUE(fits) << "column " << room << " px";
}

}  // namespace

namespace {

// The groups in the order they fold: the least used first, the operations
// on the files last.
const QStringList kFoldOrder = {"Panes & bars", "Options", "Location", "View",
                                "Open",         "Select",  "Security"};

int PanelNamed(app::RibbonPanelArea* area, const QString& name) {
  for (int i = 0; i < area->PanelCount(); ++i)
    if (area->CollapsedButton(i)->toolTip() == name) return i;
  return -1;
}

// No two of the ribbon's controls ever lie over each other: below the width
// that fits every group, groups collapse into drop-down buttons, the least
// used first; the window gets no narrower than all of them collapsed.
TEST_F(FrameTest, RibbonGroupsCollapseInsteadOfOverlapping) {
  auto frame = Start();
  app::Ribbon* ribbon = frame->GetRibbon();
  app::RibbonPanelArea* area = ribbon->PanelArea();
  ASSERT_EQ(area->PanelCount(), kFoldOrder.size());
  for (const QString& name : kFoldOrder) ASSERT_GE(PanelNamed(area, name), 0) << name.toStdString();
  frame->resize(frame->minimumWidth() - 100, 600);
  QApplication::processEvents();
  EXPECT_EQ(frame->width(), frame->minimumWidth()) << "no narrower than the ribbon allows";
  int collapsedBefore = static_cast<int>(kFoldOrder.size()) + 1;
  for (int width = frame->minimumWidth(); width <= 1400; width += 25) {
    frame->resize(width, 600);
    QApplication::processEvents();
    // The visible pieces: whole groups and collapsed groups.
    QList<QRect> pieces;
    int collapsed = 0;
    for (int i = 0; i < area->PanelCount(); ++i) {
      QWidget* piece = area->IsCollapsed(i) ? static_cast<QWidget*>(area->CollapsedButton(i))
                                            : static_cast<QWidget*>(area->Panel(i));
      ASSERT_TRUE(piece->isVisible()) << width << " group " << i;
      EXPECT_TRUE(area->rect().contains(piece->geometry())) << width << " group " << i;
      if (area->IsCollapsed(i)) {
        ++collapsed;
        // Every group that folds before this one is folded too.
        const int rank = static_cast<int>(kFoldOrder.indexOf(area->CollapsedButton(i)->toolTip()));
        for (int r = 0; r < rank; ++r)
          EXPECT_TRUE(area->IsCollapsed(PanelNamed(area, kFoldOrder[r])))
              << width << ": " << kFoldOrder[r].toStdString() << " folds before "
              << kFoldOrder[rank].toStdString();
      } else {
        // Inside a whole group, no control overlaps another or is squeezed.
        QList<QWidget*> controls;
        for (QWidget* child : area->Panel(i)->findChildren<QWidget*>())
          if (child->isVisible() && (qobject_cast<QAbstractButton*>(child))) controls << child;
        for (int a = 0; a < controls.size(); ++a) {
          EXPECT_GE(controls[a]->width(), controls[a]->minimumSizeHint().width())
              << width << " " << controls[a]->metaObject()->className();
          for (int b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                << width << " group " << i;
        }
      }
      for (const QRect& other : pieces)
        EXPECT_FALSE(other.intersects(piece->geometry())) << width << " group " << i;
      pieces << piece->geometry();
    }
    EXPECT_LE(collapsed, collapsedBefore) << "wider never collapses more";
    collapsedBefore = collapsed;
    if (width == frame->minimumWidth()) {
      EXPECT_GT(collapsed, 0);
    }
  }
  EXPECT_EQ(collapsedBefore, 0) << "at 1400 pixels every group shows in full";

  // A collapsed group opens in a popup whose commands work as before.
  frame->resize(frame->minimumWidth(), 600);
  QApplication::processEvents();
  const int select = PanelNamed(area, "Select");
  ASSERT_TRUE(area->IsCollapsed(select));
  ScratchFolder dir;
  dir.File("a.txt");
  dir.File("b.txt");
  frame->OnHandOver({app::HandOverOperation::kShow, {dir.Path() + "/a.txt"}});
  frame->SetActivePane(0);
  QTest::mouseClick(area->CollapsedButton(select), Qt::LeftButton);
  ASSERT_EVENTUALLY(area->Popup(select)->isVisible(), 5000);
  EXPECT_TRUE(area->Panel(select)->isVisible());
  QTest::mouseClick(ribbon->ButtonOf(ID_SELECT_ALL), Qt::LeftButton);
  EXPECT_EQ(frame->FilesList()->GetSelectedCount(), 2);
  EXPECT_FALSE(area->Popup(select)->isVisible()) << "a command chosen closes the popup";
  // Wide again: the group is back in the ribbon.
  frame->resize(1400, 600);
  QApplication::processEvents();
  EXPECT_FALSE(area->IsCollapsed(select));
  EXPECT_EQ(area->Panel(select)->parentWidget(), area);
}

// Whatever happens in which order, the status bar shows one text: an
// operation's, else a command's prompt, else the pane's own.
TEST_F(FrameTest, TheStatusBarNeverShowsTwoTextsAtOnce) {
  auto frame = Start();
  app::CStatusBar* status = frame->GetStatusBar();
  auto shown = [status] {
    QStringList texts;
    for (QLabel* label : status->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty() && label->text() != status->ClockText())
        texts << label->text();
    if (!status->currentMessage().isEmpty()) texts << status->currentMessage();
    return texts;
  };
  auto tip = [&](const QString& text) {
    QStatusTipEvent event(text);
    QApplication::sendEvent(frame.get(), &event);
  };
  EXPECT_EQ(shown(), QStringList{"Ready"});
  frame->SetInformation("Wiping file");
  tip("Wipe selected files.");  // the pointer rests on the Wipe arrow
  EXPECT_EQ(shown(), QStringList{"Wiping file"});
  frame->SetInformation({});  // the wipe ended (the question closed with Esc)
  EXPECT_EQ(shown(), QStringList{"Wipe selected files."});
  tip({});  // the pointer leaves
  EXPECT_EQ(shown(), QStringList{"Ready"});
  tip("Wipe selected files.");
  frame->SetInformation("Wiping file");
  tip({});
  frame->SetInformation({});
  EXPECT_EQ(shown(), QStringList{"Ready"});
}

TEST_F(FrameTest, AFolderThatCannotBeReadIsNamedInTheStatusBar) {
  ScratchFolder dir;
  const QByteArray gone = dir.Folder("gone");
  dir.File("gone/x.txt");
  auto frame = Start(gone + "/x.txt");
  EXPECT_EQ(frame->GetStatusBar()->PaneText(), "Ready");
  // Removed by another program while it is shown.
  QFile::remove(gone + "/x.txt");
  QDir().rmdir(QString::fromUtf8(gone));
  ASSERT_EVENTUALLY_EQ(frame->GetStatusBar()->PaneText(),
                       QString("This folder cannot be read: No such file or directory"), 5000);
  EXPECT_EQ(frame->FilesList()->GetItemCount(), 0);
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_FOLDERUP));
  EXPECT_EQ(frame->GetStatusBar()->PaneText(), "Ready");
  if (::geteuid() == 0) return;  // permissions do not bind the superuser
  const QByteArray locked = dir.Folder("locked");
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  frame->OnHandOver({app::HandOverOperation::kShow, {locked}});
  EXPECT_EQ(frame->GetStatusBar()->PaneText(), "This folder cannot be read: Permission denied");
  ::chmod(locked.constData(), 0755);
}

// Under a dark palette the ribbon's captions and a task dialog's main
// instruction keep the contrast of running text.
TEST_F(FrameTest, ColoursStayReadableUnderADarkPalette) {
  const QPalette light = QApplication::palette();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
  dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  for (const QPalette& palette : {light, dark}) {
    QApplication::setPalette(palette);
    auto frame = Start();
    const QColor base = frame->GetRibbon()->PanelArea()->palette().color(QPalette::Base);
    for (QLabel* caption : frame->GetRibbon()->PanelCaptions())
      EXPECT_GE(panes::ContrastRatio(caption->palette().color(QPalette::WindowText), base), 4.5)
          << caption->text().toStdString();
    operations::TaskDialog dialog(frame.get());
    operations::SetupErrorDialog(
        dialog, MakeFailureReport(platform::ErrnoError(EEXIST), FailureSite::CreateTarget));
    EXPECT_GE(
        panes::ContrastRatio(dialog.InstructionColor(), dialog.palette().color(QPalette::Window)),
        4.5);
    // The list that commands do not act on shows its selection readably too.
    const QPalette lower = frame->EncryptedList()->DetailsView()->palette();
    EXPECT_GE(panes::ContrastRatio(lower.color(QPalette::HighlightedText),
                                   lower.color(QPalette::Highlight)),
              4.5);
  }
  QApplication::setPalette(light);
}

// Encrypt's arrow holds the file format setting: its item shows what is
// stored (the password dialog may have changed it) and changes it, also
// with nothing selected to encrypt.
TEST_F(FrameTest, HardenedFormatUnderEncryptsArrowShowsAndChangesTheStoredFormat) {
  auto frame = Start();
  QMenu* menu = frame->GetRibbon()->MenuOf(ID_FILE_ENCRYPT);
  ASSERT_NE(menu, nullptr);
  QAction* item = frame->ActionOf(ID_OPTIONS_HARDENED_FORMAT);
  ASSERT_TRUE(menu->actions().contains(item));
  EXPECT_EQ(item->text(), "&Hardened format (older versions cannot open these files)");
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(item->isChecked()) << "format 1 unless chosen";
  item->trigger();
  EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), 2);
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(m_launches.empty()) << "choosing the format encrypts nothing";
  ASSERT_TRUE(frame->ExecuteCommand(ID_OPTIONS_HARDENED_FORMAT));
  EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), 1);
  EXPECT_FALSE(item->isChecked());
  // Changed elsewhere, it shows at the next update.
  Store("Workspace/Options/FileFormat", 2);
  frame->UpdateCommandUI();
  EXPECT_TRUE(item->isChecked());
}

// At every width the key tips on the tab are unique, and none is the start
// of another (which could never be typed); a folded group has one of its
// own. Their badges sit on the pictures, never over a caption.
TEST_F(FrameTest, KeyTipsStayUniqueInEveryFoldState) {
  auto frame = Start();
  app::Ribbon* ribbon = frame->GetRibbon();
  app::RibbonPanelArea* area = ribbon->PanelArea();
  std::set<int> foldStates;
  for (int width = 1400; width >= frame->minimumWidth() - 25; width -= 20) {
    frame->resize(std::max(width, frame->minimumWidth()), 600);
    QApplication::processEvents();
    int folded = 0;
    for (int i = 0; i < area->PanelCount(); ++i) folded += area->IsCollapsed(i);
    foldStates.insert(folded);
    ribbon->ShowKeyTips(1);
    ribbon->KeyTipTyped("h");
    ASSERT_EQ(ribbon->KeyTipLevel(), 2);
    const QStringList tips = ribbon->VisibleKeyTips();
    for (int a = 0; a < tips.size(); ++a)
      for (int b = 0; b < tips.size(); ++b)
        if (a != b) {
          EXPECT_FALSE(tips[b].startsWith(tips[a]))
              << width << ": " << tips[a].toStdString() << " / " << tips[b].toStdString();
        }
    const int security = PanelNamed(area, "Security");
    EXPECT_EQ(tips.contains("ZE"), area->IsCollapsed(security)) << width;
    EXPECT_EQ(tips.contains("E"), !area->IsCollapsed(security)) << width;
    // No badge lies over a group's caption or a button's text.
    const QList<QLabel*> badges = frame->findChildren<QLabel*>("KeyTip");
    for (QLabel* badge : badges) {
      const QRect at(badge->mapTo(frame.get(), QPoint(0, 0)), badge->size());
      for (QLabel* caption : ribbon->PanelCaptions()) {
        if (!caption->isVisible()) continue;
        const QRect captionAt(caption->mapTo(frame.get(), QPoint(0, 0)), caption->size());
        EXPECT_FALSE(at.intersects(captionAt)) << width << ": " << badge->text().toStdString()
                                               << " over " << caption->text().toStdString();
      }
      for (QToolButton* button : area->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
          continue;
        const int textHeight = button->fontMetrics().height();
        const QRect textAt(button->mapTo(frame.get(), QPoint(0, button->height() - textHeight - 2)),
                           QSize(button->width(), textHeight));
        EXPECT_FALSE(at.intersects(textAt)) << width << ": " << badge->text().toStdString()
                                            << " over " << button->text().toStdString();
      }
    }
    ribbon->HideKeyTips();
  }
  EXPECT_GE(foldStates.size(), 4u) << "the walk went through several fold states";
  EXPECT_TRUE(foldStates.count(0));
}

// The keyboard starts in the file list; Tab runs tree, files, encrypted
// files, then the ribbon, and every stop can show that it has the focus.
TEST_F(FrameTest, TabGoesThroughTreeListsAndRibbon) {
  auto frame = Start();
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QWidget* filesView = frame->FilesList()->CurrentItemView();
  QWidget* encryptedView = frame->EncryptedList()->CurrentItemView();
  EXPECT_EQ(QApplication::focusWidget(), filesView);
  frame->GetFolderTree()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> stops;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    stops.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(stops[0], filesView);
  EXPECT_EQ(stops[1], encryptedView);
  ASSERT_NE(stops[2], nullptr);
  EXPECT_TRUE(frame->GetRibbon()->isAncestorOf(stops[2])) << stops[2]->metaObject()->className();
  for (QWidget* stop : stops)
    if (stop) {
      EXPECT_TRUE(stop->focusPolicy() & Qt::TabFocus);
    }
}

}  // namespace
