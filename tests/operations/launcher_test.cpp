// SPDX-License-Identifier: GPL-3.0-or-later
// Operations started from the two lists, with the real engine, answering
// the dialogs as a user would.

#include "operations/launcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <fstream>
#include <functional>

#include "engine/wipe_warning.h"
#include "launcher_fixture.h"
#include "modal_answers.h"
#include "operations/copy_on_write.h"
#include "operations/error_dialog.h"
#include "operations/password_dlg.h"
#include "operations/wipe_question.h"
#include "panes/folder_watch.h"
#include "panes/shell_list_ctrls.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

using namespace operations;

namespace {

class LauncherTest : public optest::LauncherFixture {
 protected:
  struct Snapshot {
    QString instruction, content, footer;
    int position = -1;
    bool cancelEnabled = true;
    bool keyOpen = true;
  };

  // Whether the running (or last) operation still holds its key.
  bool KeyOpen() const {
    const Operation* operation = m_launcher->CurrentOperation();
    return operation && operation->Context().hKey.IsOpen();
  }

  // Waits until the operation has finished, notes what the dialog shows, then closes it.
  optest::ModalAnswers::Handler CloseWhenFinished(Snapshot* snapshot) {
    return [this, snapshot](QWidget* widget) {
      auto* dialog = qobject_cast<CTaskDlg*>(widget);
      if (!dialog || !dialog->IsButtonEnabled(IDCLOSE)) return false;
      *snapshot = {dialog->ElementText(TDE_MAIN_INSTRUCTION), dialog->ElementText(TDE_CONTENT),
                   dialog->ElementText(TDE_FOOTER),           dialog->ProgressBarPosition(),
                   dialog->IsButtonEnabled(IDCANCEL),         KeyOpen()};
      dialog->ClickButton(IDCLOSE);
      return true;
    };
  }

  // Answers the question before a wipe with the button given, after letting
  // look read what the question shows.
  static optest::ModalAnswers::Handler AnswerWipe(int button,
                                                  std::function<void(TaskDialog&)> look = {}) {
    return [button, look](QWidget* widget) {
      if (widget->objectName() != "WipeQuestion") return false;
      auto* dialog = static_cast<TaskDialog*>(widget);
      if (look) look(*dialog);
      dialog->ClickButton(button);
      return true;
    };
  }

  // Presses Cancel from inside a progress update, while the worker waits,
  // once when() says so.
  static optest::ModalAnswers::Handler CancelWhen(std::function<bool(CTaskDlg&, int)> when) {
    return [when](QWidget* widget) {
      auto* dialog = qobject_cast<CTaskDlg*>(widget);
      if (!dialog) return false;
      QObject::connect(dialog->findChild<QProgressBar*>(), &QProgressBar::valueChanged, dialog,
                       [dialog, when](int value) {
                         if (when(*dialog, value) && dialog->IsButtonEnabled(IDCANCEL))
                           dialog->ClickButton(IDCANCEL);
                       });
      return true;
    };
  }

  static optest::ModalAnswers::Handler ReadError(QString* instruction) {
    return [instruction](QWidget* widget) {
      if (widget->objectName() != "ErrorTaskDialog") return false;
      auto* dialog = static_cast<TaskDialog*>(widget);
      *instruction = dialog->ElementText(TDE_MAIN_INSTRUCTION);
      dialog->ClickButton(IDOK);
      return true;
    };
  }
};

TEST_F(LauncherTest, EncryptingThreeFilesAsksOnceAndRefreshesTheEncryptedListOnce) {
  m_folder.File("a.txt", 10);
  m_folder.File("b.pdf", 200000);
  m_folder.File("c", 1);
  Show();
  Select(m_files, {"a.txt", "b.pdf", "c"});
  int refreshes = 0;
  QObject::connect(m_encrypted, &panes::ShellListView::FolderDisplayed, [&] { ++refreshes; });

  optest::ModalAnswers answers;
  answers.Then(TypePassword("pässwörd"));
  Snapshot finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->EncryptSelection();

  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(answers.DialogsSeen(), 2) << "one password dialog, one progress dialog";
  for (const char* name : {"a_txt.lwx", "b_pdf.lwx", "c.lwx", "a.txt", "b.pdf", "c"})
    EXPECT_TRUE(Exists(name)) << name;
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(guitest::Names(*m_encrypted),
            (std::vector<std::string>{"a_txt.lwx", "b_pdf.lwx", "c.lwx"}));
  EXPECT_EQ(finished.footer, "100 % Complete");
  EXPECT_EQ(finished.content, "c");
  EXPECT_FALSE(finished.cancelEnabled);
  EXPECT_FALSE(finished.keyOpen) << "the key goes with the last file, not with the dialog";
  EXPECT_EQ(m_information, (std::vector<QString>{"Encrypting file", ""}));
  EXPECT_FALSE(KeyOpen()) << "the key is gone with the operation";

  // And back: the decrypted files are the originals.
  for (const char* name : {"a.txt", "b.pdf", "c"})
    QFile::rename(m_folder.Path() + "/" + name, m_folder.Path() + "/" + name + QByteArray(".orig"));
  m_encrypted->Refresh();
  Select(m_encrypted, {"a_txt.lwx", "b_pdf.lwx", "c.lwx"});
  answers.Then(TypePassword("pässwörd"));
  answers.Then(CloseWhenFinished(&finished));
  m_encrypted->DecryptSelection();
  EXPECT_TRUE(answers.AllAnswered());
  for (const char* name : {"a.txt", "b.pdf", "c"}) {
    QFile restored(m_folder.Path() + "/" + name),
        original(m_folder.Path() + "/" + name + QByteArray(".orig"));
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(restored.readAll(), original.readAll()) << name;
  }
}

TEST_F(LauncherTest, AutoCloseTickedClosesTheDialogAfterTheLastFile) {
  Store("Workspace/Options/TaskDlgAutoClose", 1);
  m_folder.File("one", 100);
  m_folder.File("two", 100);
  Show();
  Select(m_files, {"one", "two"});
  optest::ModalAnswers answers;
  answers.Then(TypePassword("pw"));
  m_files->EncryptSelection();  // returns only once the dialog has closed
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_TRUE(Exists("one.lwx") && Exists("two.lwx"));
  const CTaskDlg& dialog = m_launcher->TaskDlgOf(*m_files);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), IDOK) << "closed by the operation, not by a button";
}

TEST_F(LauncherTest, CancelInTheMiddleLeavesNoPartialFileAndTheSourceIntact) {
  const QByteArray big = m_folder.File("big.bin", 8 << 20);
  Show();
  Select(m_files, {"big.bin"});
  optest::ModalAnswers answers;
  answers.Then(TypePassword("pw"));
  answers.Then(CancelWhen([](CTaskDlg&, int value) { return value >= 20; }));
  m_files->EncryptSelection();
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("big_bin.lwx"));
  EXPECT_EQ(QDir(m_folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});
  EXPECT_EQ(QFileInfo(big).size(), 8 << 20);
  EXPECT_FALSE(KeyOpen());
}

TEST_F(LauncherTest, WrongPasswordShowsTheErrorDialogAndLeavesNoPlainFile) {
  m_folder.File("secret.txt", 5000);
  Show();
  Select(m_files, {"secret.txt"});
  optest::ModalAnswers answers;
  Snapshot ignored;
  answers.Then(TypePassword("right"));
  answers.Then(CloseWhenFinished(&ignored));
  m_files->EncryptSelection();
  QFile::remove(m_folder.Path() + "/secret.txt");
  m_encrypted->Refresh();
  Select(m_encrypted, {"secret_txt.lwx"});

  QString error;
  answers.Then(TypePassword("wrong"));
  answers.Then(ReadError(&error));
  m_encrypted->DecryptSelection();
  ASSERT_EVENTUALLY(answers.AllAnswered(), 10000);
  EXPECT_EQ(error, "Error Code C000A002");
  EXPECT_EQ(m_launcher->TaskDlgOf(*m_encrypted).ProgressBarState(), PBST_ERROR);
  EXPECT_FALSE(Exists("secret.txt"));
  EXPECT_EQ(QDir(m_folder.Path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"secret_txt.lwx"});
}

TEST_F(LauncherTest, DecryptingOntoAnExistingNameStopsThereAndLeavesTheRest) {
  for (const char* name : {"a", "b", "c"}) m_folder.File(name, 300);
  Show();
  Select(m_files, {"a", "b", "c"});
  optest::ModalAnswers answers;
  Snapshot ignored;
  answers.Then(TypePassword("pw"));
  answers.Then(CloseWhenFinished(&ignored));
  m_files->EncryptSelection();
  QFile::remove(m_folder.Path() + "/a");
  QFile::remove(m_folder.Path() + "/c");
  WriteFile("b", "keep me");
  m_encrypted->Refresh();
  Select(m_encrypted, {"a.lwx", "b.lwx", "c.lwx"});

  QString error;
  answers.Then(TypePassword("pw"));
  answers.Then(ReadError(&error));
  m_encrypted->DecryptSelection();
  ASSERT_EVENTUALLY(answers.AllAnswered(), 10000);
  EXPECT_EQ(error, "Error Code 17 (EEXIST)");
  EXPECT_TRUE(Exists("a"));
  QFile kept(m_folder.Path() + "/b");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep me");
  EXPECT_FALSE(Exists("c")) << "files after the failing one are not processed";
}

TEST_F(LauncherTest, HashShowsTheDigestAndPutsItOnTheClipboard) {
  WriteFile("abc", "abc");
  Show();
  Select(m_files, {"abc"});
  QApplication::clipboard()->setText("before");
  optest::ModalAnswers answers;
  Snapshot finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->HashSelection();
  const QString digest = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  EXPECT_EQ(finished.instruction, "SHA256\nThe value is copied to the clipboard");
  EXPECT_EQ(finished.content, digest);
  EXPECT_EQ(QApplication::clipboard()->text(), digest);
  EXPECT_EQ(m_information, (std::vector<QString>{"Hashing file", ""}));
}

TEST_F(LauncherTest, ThreePassWipeShowsEachPassAndRemovesTheFile) {
  m_folder.File("old.bin", 300000);
  m_folder.File("stays.txt", 10);
  Show();
  Select(m_files, {"old.bin"});
  QStringList instructions;
  CTaskDlg& dialog = m_launcher->TaskDlgOf(*m_files);
  QObject::connect(dialog.findChild<QProgressBar*>(), &QProgressBar::valueChanged, &dialog,
                   [&](int value) {
                     if (value == 0) return;  // the dialog being prepared
                     const QString text = dialog.ElementText(TDE_MAIN_INSTRUCTION);
                     if (instructions.isEmpty() || instructions.back() != text)
                       instructions << text;
                   });
  optest::ModalAnswers answers;
  Snapshot finished;
  answers.Then(AnswerWipe(kWipeButton));
  answers.Then(CloseWhenFinished(&finished));
  m_files->WipeSelection();
  EXPECT_EQ(instructions, (QStringList{"Wiping file (Pass 1 of 3)", "Wiping file (Pass 2 of 3)",
                                       "Wiping file (Pass 3 of 3)"}));
  EXPECT_EQ(finished.footer, "100 % Complete");
  EXPECT_FALSE(Exists("old.bin"));
  EXPECT_EQ(guitest::Names(*m_files), (std::vector<std::string>{"stays.txt"}));
}

TEST_F(LauncherTest, WipeModeZeroRemovesFilesWithoutADialogAndBlocksOtherOperations) {
  m_wipingPasses = 0;
  for (const char* name : {"x1", "x2", "x3"}) m_folder.File(name, 1000);
  Show();
  Select(m_files, {"x1", "x2", "x3"});
  optest::ModalAnswers answers;
  answers.Then(AnswerWipe(kWipeButton));
  m_files->WipeSelection();
  const bool busyAfterLaunch = m_launcher->IsBusy();
  m_files->EncryptSelection();  // refused while the chain runs: no password dialog
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_TRUE(busyAfterLaunch);
  EXPECT_EQ(answers.DialogsSeen(), 1) << "the question, and no progress or password dialog";
  for (const char* name : {"x1", "x2", "x3"}) EXPECT_FALSE(Exists(name)) << name;
  EXPECT_TRUE(guitest::Names(*m_files).empty());
  EXPECT_EQ(m_information, (std::vector<QString>{"Wiping file", ""}));
}

TEST_F(LauncherTest, ACancelStopsRemovingFilesAfterTheCurrentOne) {
  m_wipingPasses = 0;
  for (const char* name : {"y1", "y2", "y3"}) m_folder.File(name, 10);
  Show();
  Select(m_files, {"y1", "y2", "y3"});
  optest::ModalAnswers answers;
  answers.Then(AnswerWipe(kWipeButton));
  m_files->WipeSelection();
  // The first file's worker waits for this thread to take its final message.
  m_launcher->CancelOperation();
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("y1"));
  EXPECT_TRUE(Exists("y2") && Exists("y3"));
}

TEST_F(LauncherTest, OnlyTheFilesSelectedAtTheStartAreRemoved) {
  m_wipingPasses = 0;
  for (const char* name : {"a", "b", "c", "d", "e"}) m_folder.File(name, 10);
  Show();
  Select(m_files, {"a", "b"});
  optest::ModalAnswers answers;
  answers.Then(AnswerWipe(kWipeButton));
  m_files->WipeSelection();
  // While the files go, the user sorts the other way round and selects another file.
  m_files->HeaderClicked(0, false);
  Select(m_files, {"e"});
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("a") || Exists("b"));
  EXPECT_TRUE(Exists("c") && Exists("d") && Exists("e"));
}

TEST_F(LauncherTest, FilesThatVanishedBeforeTheirTurnAreSkipped) {
  for (const char* name : {"p", "q", "r"}) m_folder.File(name, 100);
  Show();
  Select(m_files, {"p", "q", "r"});
  QFile::remove(m_folder.Path() + "/p");
  QFile::remove(m_folder.Path() + "/q");
  optest::ModalAnswers answers;
  Snapshot finished;
  answers.Then(TypePassword("pw"));
  answers.Then(CloseWhenFinished(&finished));
  m_files->EncryptSelection();
  EXPECT_TRUE(Exists("r.lwx"));
  EXPECT_FALSE(Exists("p.lwx") || Exists("q.lwx"));
  EXPECT_FALSE(KeyOpen());
}

// Every way of not saying Wipe leaves the files as they are, and no
// operation starts.
TEST_F(LauncherTest, TheWipeQuestionAnsweredNoTouchesNothing) {
  m_folder.File("keep.txt", 5000);
  m_folder.File("keep2.txt", 5000);
  Show();
  struct Case {
    const char* name;
    std::function<void(TaskDialog&)> answer;
  };
  const Case cases[] = {
      {"Cancel", [](TaskDialog& d) { d.ClickButton(IDCANCEL); }},
      {"Escape", [](TaskDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"Enter", [](TaskDialog& d) { QTest::keyClick(optest::FocusIn(&d), Qt::Key_Return); }},
      {"CloseBox", [](TaskDialog& d) { d.close(); }},
  };
  for (int passes : {0, 3}) {
    m_wipingPasses = passes;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Select(m_files, {"keep.txt", "keep2.txt"});
      optest::ModalAnswers answers;
      QString instruction;
      answers.Then([&](QWidget* widget) {
        if (widget->objectName() != "WipeQuestion") return false;
        auto* dialog = static_cast<TaskDialog*>(widget);
        instruction = dialog->ElementText(TDE_MAIN_INSTRUCTION);
        QApplication::setActiveWindow(dialog);
        c.answer(*dialog);
        return true;
      });
      m_files->WipeSelection();
      EXPECT_TRUE(answers.AllAnswered());
      EXPECT_EQ(answers.DialogsSeen(), 1) << "no progress dialog after the question";
      EXPECT_EQ(instruction, "Wipe 2 files?");
      EXPECT_FALSE(m_launcher->IsBusy());
      EXPECT_TRUE(Exists("keep.txt") && Exists("keep2.txt"));
      EXPECT_EQ(QFileInfo(m_folder.Path() + "/keep.txt").size(), 5000);
      EXPECT_TRUE(m_information.empty()) << "nothing started";
    }
  }
  EXPECT_FALSE(StoredKeys().contains("Workspace/Options/ConfirmWipe"));
}

TEST_F(LauncherTest, DoNotAskAgainHoldsOnlyWithWipeAndNeverForHandedOverWipes) {
  m_wipingPasses = 0;
  for (const char* name : {"a", "b", "c", "d"}) m_folder.File(name, 10);
  Show();

  // Ticked, then Cancel: nothing stored, nothing wiped.
  Select(m_files, {"a"});
  optest::ModalAnswers answers;
  auto tickThen = [](int button) {
    return [button](QWidget* widget) {
      if (widget->objectName() != "WipeQuestion") return false;
      auto* dialog = static_cast<TaskDialog*>(widget);
      dialog->findChild<QCheckBox*>()->click();
      dialog->ClickButton(button);
      return true;
    };
  };
  answers.Then(tickThen(IDCANCEL));
  m_files->WipeSelection();
  EXPECT_TRUE(Exists("a"));
  EXPECT_FALSE(StoredKeys().contains("Workspace/Options/ConfirmWipe"));

  // Ticked, then Wipe: stored, wiped.
  answers.Then(tickThen(kWipeButton));
  m_files->WipeSelection();
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("a"));
  EXPECT_EQ(Stored("Workspace/Options/ConfirmWipe").toInt(), 0);
  EXPECT_EQ(answers.DialogsSeen(), 2);

  // From now on the window's own wipes go without the question...
  m_files->Refresh();
  Select(m_files, {"b"});
  m_files->WipeSelection();
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("b"));
  EXPECT_EQ(answers.DialogsSeen(), 2);

  // ...but files handed over from outside are always asked about, with no
  // way to stop the question.
  m_files->Refresh();
  Select(m_files, {"c", "d"});
  QString checkBox = "not asked";
  answers.Then(AnswerWipe(
      IDCANCEL, [&](TaskDialog& dialog) { checkBox = dialog.VerificationCheckboxText(); }));
  m_files->WipeSelection(panes::WipeOrigin::kHandedOver);
  EXPECT_EQ(answers.DialogsSeen(), 3);
  EXPECT_EQ(checkBox, "");
  EXPECT_TRUE(Exists("c") && Exists("d"));
}

TEST_F(LauncherTest, CopyOnWriteWarningShowsInTheQuestionAndInTheFilesDetails) {
  m_folder.File("on-cow", 1000);
  m_folder.File("plain", 1000);
  Show();
  // This machine's file systems update blocks in place: the engine says so.
  EXPECT_FALSE(OverwriteMissesOldBlocks(m_folder.Path() + "/on-cow").has_value());
  EXPECT_FALSE(OverwriteMissesOldBlocks(m_folder.Path() + "/missing").has_value());
  // One file as if it lay on btrfs.
  const QString btrfs = QString::fromStdString(WipeWarningText("btrfs"));
  m_launcher->SetCopyOnWriteProbe(
      [btrfs](const QByteArray& path) -> std::optional<CopyOnWriteNotice> {
        if (!path.endsWith("/on-cow")) return std::nullopt;
        return CopyOnWriteNotice{"btrfs", btrfs};
      });
  Select(m_files, {"on-cow", "plain"});
  QString footer;
  QStringList details;
  CTaskDlg& progress = m_launcher->TaskDlgOf(*m_files);
  QObject::connect(progress.findChild<QProgressBar*>(), &QProgressBar::valueChanged, &progress,
                   [&](int value) {
                     const QString text = progress.ElementText(TDE_EXPANDED_INFORMATION);
                     if (value > 0 && (details.isEmpty() || details.back() != text))
                       details << text;
                   });
  optest::ModalAnswers answers;
  answers.Then(AnswerWipe(kWipeButton,
                          [&](TaskDialog& dialog) { footer = dialog.ElementText(TDE_FOOTER); }));
  Snapshot finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->WipeSelection();
  EXPECT_TRUE(
      footer.startsWith("Some of these files are on btrfs, which writes changes to new "
                        "blocks"))
      << footer.toStdString();
  ASSERT_EQ(details.size(), 2);
  EXPECT_EQ(details[0], m_folder.Path() + "/on-cow\n\n" + btrfs);
  EXPECT_EQ(details[1], m_folder.Path() + "/plain");
  EXPECT_FALSE(Exists("on-cow") || Exists("plain")) << "warned, and still wiped as asked";

  // Asked about the one file alone, the question gives the engine's words.
  m_folder.File("on-cow", 10);
  m_files->Refresh();
  Select(m_files, {"on-cow"});
  answers.Then(
      AnswerWipe(IDCANCEL, [&](TaskDialog& dialog) { footer = dialog.ElementText(TDE_FOOTER); }));
  m_files->WipeSelection();
  EXPECT_EQ(footer, btrfs);
  EXPECT_TRUE(Exists("on-cow"));
}

// After a stop on file 3 of 5, the files made before it show in the other
// list at once (the lists' own watch on the folder is off here).
TEST_F(LauncherTest, AnOperationThatStopsEarlyShowsTheFilesItMade) {
  for (const char* name : {"a", "b", "c", "d", "e"}) m_folder.File(name, 300);
  Show();
  Select(m_files, {"a", "b", "c", "d", "e"});
  optest::ModalAnswers answers;
  Snapshot ignored;
  answers.Then(TypePassword("pw"));
  answers.Then(CloseWhenFinished(&ignored));
  m_files->EncryptSelection();
  for (const char* name : {"a", "b", "c", "d", "e"}) QFile::remove(m_folder.Path() + "/" + name);
  WriteFile("c", "in the way");
  m_files->Watch()->SetEnabled(false);
  m_encrypted->Watch()->SetEnabled(false);
  m_files->Refresh();
  m_encrypted->Refresh();

  // A failure: c exists.
  Select(m_encrypted, {"a.lwx", "b.lwx", "c.lwx", "d.lwx", "e.lwx"});
  QString error;
  answers.Then(TypePassword("pw"));
  answers.Then(ReadError(&error));
  m_encrypted->DecryptSelection();
  ASSERT_EVENTUALLY(answers.AllAnswered() && !m_launcher->IsBusy(), 10000);
  EXPECT_EQ(error, "Error Code 17 (EEXIST)");
  EXPECT_EQ(guitest::Names(*m_files), (std::vector<std::string>{"a", "b", "c"}));

  // A cancel during the third file.
  QFile::remove(m_folder.Path() + "/a.lwx");
  QFile::remove(m_folder.Path() + "/b.lwx");
  QFile::remove(m_folder.Path() + "/c.lwx");
  m_folder.File("c", 8 << 20);
  m_encrypted->Refresh();
  Select(m_files, {"a", "b", "c"});
  answers.Then(TypePassword("pw"));
  answers.Then(CancelWhen([](CTaskDlg& dialog, int value) {
    return dialog.ElementText(TDE_CONTENT) == "c" && value >= 10;
  }));
  m_files->EncryptSelection();
  ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
  EXPECT_FALSE(Exists("c.lwx"));
  EXPECT_EQ(guitest::Names(*m_encrypted),
            (std::vector<std::string>{"a.lwx", "b.lwx", "d.lwx", "e.lwx"}));
}

// The format chosen in the settings or ticked in the password dialog is the
// one written; decrypting needs no choice, and format 2 gives the name back
// exactly, underscore and all.
TEST_F(LauncherTest, EncryptingInTheHardenedFormatWritesFormat2AndDecryptsToTheExactName) {
  struct Case {
    const char* name;
    int stored;
    bool tickInTheDialog;
  };
  const Case cases[] = {{"StoredChoice", 2, false}, {"TickedInTheDialog", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store("Workspace/Options/FileFormat", c.stored);
    m_folder.File("id_ed25519", 70000);
    const QByteArray original(70000, 'x');
    Show();
    Select(m_files, {"id_ed25519"});
    optest::ModalAnswers answers;
    Snapshot finished;
    answers.Then([&](QWidget* widget) {
      auto* dialog = qobject_cast<CPasswordDlg*>(widget);
      if (!dialog) return false;
      if (c.tickInTheDialog) QTest::mouseClick(dialog->HardenedFormatBox(), Qt::LeftButton);
      return TypePassword("correct horse battery staple")(widget);
    });
    answers.Then(CloseWhenFinished(&finished));
    m_files->EncryptSelection();
    ASSERT_TRUE(answers.AllAnswered());
    EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), 2);

    QFile encrypted(m_folder.Path() + "/id_ed25519.lwx");
    ASSERT_TRUE(encrypted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(encrypted.read(9).startsWith(QByteArray("\x89LWX\r\n\x1a\n\x02", 9)));
    encrypted.close();

    ASSERT_TRUE(QFile::remove(m_folder.Path() + "/id_ed25519"));
    m_encrypted->Refresh();
    Select(m_encrypted, {"id_ed25519.lwx"});
    answers.Then(TypePassword("correct horse battery staple"));
    answers.Then(CloseWhenFinished(&finished));
    m_encrypted->DecryptSelection();
    ASSERT_TRUE(answers.AllAnswered());
    EXPECT_EQ(finished.instruction, "1 file decrypted");
    QFile restored(m_folder.Path() + "/id_ed25519");
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly)) << "not id.ed25519";
    EXPECT_EQ(restored.readAll(), original);
    restored.close();
    EXPECT_TRUE(m_failures.empty());
    QFile::remove(m_folder.Path() + "/id_ed25519");
    QFile::remove(m_folder.Path() + "/id_ed25519.lwx");
  }
}

}  // namespace
