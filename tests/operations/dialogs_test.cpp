// SPDX-License-Identifier: GPL-3.0-or-later
// The password dialog, the progress dialog and the error dialog on their own.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "engine/operation.h"
#include "modal_answers.h"
#include "operations/c_task_dlg.h"
#include "operations/error_dialog.h"
#include "operations/password_dlg.h"
#include "operations/wipe_question.h"
#include "platform/error.h"
#include "platform/secret.h"
#include "tests/gui/gui_test_support.h"

using namespace operations;

namespace {

class DialogsTest : public guitest::GuiTest {};

struct PasswordCase {
  const char* name;
  int operation;
  QString password, verify;
  QString refusal;  // empty: accepted
};

TEST_F(DialogsTest, PasswordDialogChecksAndRefusals) {
  const QString blank = "Blank passwords not allowed.", differ = "Could not verify password.";
  const PasswordCase cases[] = {
      {"EncryptMatching", OPERATION_ENCRYPT, "secret", "secret", ""},
      {"EncryptSpacesOnly", OPERATION_ENCRYPT, "   ", "   ", ""},
      {"EncryptBothEmpty", OPERATION_ENCRYPT, "", "", blank},
      {"EncryptVerifyEmpty", OPERATION_ENCRYPT, "secret", "", blank},
      {"EncryptCaseDiffers", OPERATION_ENCRYPT, "Secret", "secret", differ},
      {"EncryptTrailingSpace", OPERATION_ENCRYPT, "secret", "secret ", differ},
      {"DecryptAnyPassword", OPERATION_DECRYPT, "whatever", "", ""},
      {"DecryptEmpty", OPERATION_DECRYPT, "", "", blank},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPasswordDlg dialog;
    dialog.nOperation = c.operation;
    optest::ModalAnswers answers;
    QString shownMessage, passwordAfter, verifyAfter;
    answers.Then([&](QWidget* widget) {
      auto* password = qobject_cast<CPasswordDlg*>(widget);
      if (!password) return false;
      EXPECT_EQ(password->VerifyEdit()->isEnabled(), c.operation == OPERATION_ENCRYPT);
      EXPECT_EQ(password->VerifyLabel()->isEnabled(), c.operation == OPERATION_ENCRYPT);
      EXPECT_EQ(password->PasswordEdit()->echoMode(), QLineEdit::Password);
      password->PasswordEdit()->setText(c.password);
      password->VerifyEdit()->setText(c.verify);
      QTest::keyClick(password->PasswordEdit(), Qt::Key_Return);  // Enter acts as OK
      return true;
    });
    if (!c.refusal.isEmpty()) {
      answers.Then([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) return false;
        shownMessage = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "Lockwren");
        box->accept();
        return true;
      });
      answers.Then([&](QWidget* widget) {
        auto* password = qobject_cast<CPasswordDlg*>(widget);
        if (!password) return false;
        passwordAfter = password->PasswordEdit()->text();
        verifyAfter = password->VerifyEdit()->text();
        password->reject();
        return true;
      });
    }
    const int result = dialog.exec();
    EXPECT_TRUE(answers.AllAnswered());
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(result, QDialog::Accepted);
      EXPECT_EQ(dialog.strPassword, c.password);
      EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty()) << "the field keeps no copy";
    } else {
      EXPECT_EQ(result, QDialog::Rejected);
      EXPECT_EQ(shownMessage, c.refusal);
      EXPECT_EQ(passwordAfter, "");
      EXPECT_EQ(verifyAfter, "");
    }
    dialog.WipePasswords();
    EXPECT_TRUE(dialog.strPassword.isEmpty());
  }
}

TEST_F(DialogsTest, ProgressDialogResetsEveryElementBetweenOperations) {
  CTaskDlg dialog;
  dialog.SetupOperation("/data/notes.txt", OPERATION_HASH);
  EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), "Hashing file");
  EXPECT_EQ(dialog.VerificationCheckboxText(), "");
  EXPECT_EQ(dialog.DialogWidth(), 250);
  dialog.SetProgress(42);
  dialog.SetProgressBarState(PBST_ERROR);
  dialog.SetMainInstruction("SHA256\nThe value is copied to the clipboard");
  dialog.SetContent("BA7816BF");
  dialog.FinishButtons();
  dialog.SetExpanded(true);

  dialog.SetupOperation("/data/report.pdf", OPERATION_ENCRYPT);
  EXPECT_EQ(dialog.windowTitle(), "Lockwren");
  EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), "Encrypting file");
  EXPECT_EQ(dialog.ElementText(TDE_CONTENT), "report.pdf");
  EXPECT_EQ(dialog.ElementText(TDE_EXPANDED_INFORMATION), "/data/report.pdf");
  EXPECT_EQ(dialog.ElementText(TDE_FOOTER), "0 % Complete");
  EXPECT_EQ(dialog.VerificationCheckboxText(), "Automatically close on finish");
  EXPECT_FALSE(dialog.GetVerificationCheckboxState());
  EXPECT_EQ(dialog.DialogWidth(), 0);
  EXPECT_EQ(dialog.ProgressBarPosition(), 0);
  EXPECT_EQ(dialog.ProgressBarState(), PBST_NORMAL);
  EXPECT_TRUE(dialog.IsButtonEnabled(IDCANCEL));
  EXPECT_FALSE(dialog.IsButtonEnabled(IDCLOSE));
  EXPECT_FALSE(dialog.IsExpanded());
  EXPECT_EQ(dialog.ExpanderLabel(), "More details");

  dialog.SetExpanded(true);
  EXPECT_EQ(dialog.ExpanderLabel(), "Fewer details");
  dialog.SetProgress(70);
  dialog.SetupNextFile("/data/second.doc");
  EXPECT_TRUE(dialog.IsExpanded()) << "the next file keeps the expander as it was";
  EXPECT_EQ(dialog.ElementText(TDE_CONTENT), "second.doc");
  EXPECT_EQ(dialog.ElementText(TDE_EXPANDED_INFORMATION), "/data/second.doc");
  EXPECT_EQ(dialog.ElementText(TDE_FOOTER), "0 % Complete");
  EXPECT_EQ(dialog.ProgressBarPosition(), 0);

  dialog.SetupOperation("/data/old.bin", OPERATION_WIPE, 1, 3);
  EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), "Wiping file (Pass 1 of 3)");
}

TEST_F(DialogsTest, AutoCloseChoiceIsStoredAtOnceAndReadByTheNextOperation) {
  CTaskDlg dialog;
  dialog.SetupOperation("/data/a", OPERATION_ENCRYPT);
  EXPECT_FALSE(StoredKeys().contains("Workspace/Options/TaskDlgAutoClose"))
      << "nothing written unasked";
  dialog.show();
  QCheckBox* box = dialog.findChild<QCheckBox*>();
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(Stored("Workspace/Options/TaskDlgAutoClose").toInt(), 1);
  dialog.hide();

  CTaskDlg another;
  another.SetupOperation("/data/b", OPERATION_DECRYPT);
  EXPECT_TRUE(another.GetVerificationCheckboxState());
  EXPECT_EQ(another.ElementText(TDE_MAIN_INSTRUCTION), "Decrypting file");
}

TEST_F(DialogsTest, ErrorDialogShowsCodeTextAndFunctionAndClosesOnEscape) {
  TaskDialog dialog;
  SetupErrorDialog(dialog, FailureReport{platform::StatusError(platform::kStatusAuthTagMismatch),
                                         "The computed authentication tag did not match the input "
                                         "authentication tag.",
                                         "BCryptDecrypt", "EVP_DecryptFinal_ex"});
  EXPECT_EQ(dialog.windowTitle(), "Lockwren");
  EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), "Error Code C000A002");
  EXPECT_EQ(dialog.ElementText(TDE_CONTENT),
            "The computed authentication tag did not match the input authentication tag.\n"
            "The password is wrong, or the file is damaged.");
  EXPECT_EQ(dialog.ElementText(TDE_EXPANDED_INFORMATION), "Function 'BCryptDecrypt( )' failed.");
  EXPECT_FALSE(dialog.IsExpanded());
  EXPECT_EQ(dialog.ExpanderLabel(), "Click here for more information.");
  dialog.SetExpanded(true);
  EXPECT_EQ(dialog.ExpanderLabel(), "Click here to hide the extra information.");

  optest::ModalAnswers answers;
  answers.Then([](QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);

  // errno values in decimal with their names; status codes in hexadecimal.
  const std::pair<std::error_code, const char*> codes[] = {
      {platform::ErrnoError(2), "Error Code 2 (ENOENT)"},
      {platform::ErrnoError(17), "Error Code 17 (EEXIST)"},
      {platform::ErrnoError(11), "Error Code 11 (EAGAIN)"},
      {platform::ErrnoError(95), "Error Code 95 (EOPNOTSUPP)"},
      {platform::ErrnoError(4000), "Error Code 4000"},
      {platform::StatusError(platform::kStatusInvalidParameter), "Error Code C000000D"},
  };
  for (const auto& [code, instruction] : codes) {
    TaskDialog small;
    SetupErrorDialog(small, MakeFailureReport(code, FailureSite::CreateTarget));
    EXPECT_EQ(small.ElementText(TDE_MAIN_INSTRUCTION), instruction);
    EXPECT_FALSE(small.ElementText(TDE_CONTENT).contains("password")) << instruction;
  }
}

}  // namespace

namespace {

struct QuestionCase {
  const char* name;
  std::vector<QByteArray> paths;
  int passes;
  QString copyOnWrite;
  panes::WipeOrigin origin;
  QString instruction, content;
  bool copyOnWriteFooter;
  bool checkBox;
};

TEST_F(DialogsTest, WipeQuestionSaysWhatWillHappenInTheCurrentMode) {
  const std::vector<QByteArray> three = {"/d/a.txt", "/d/b.txt", "/d/c.lwx"};
  const std::vector<QByteArray> one = {"/d/report.pdf"};
  const auto window = panes::WipeOrigin::kWindow;
  const QString cow = "Some of these files are on btrfs, which writes changes to new blocks.";
  const auto outside = panes::WipeOrigin::kHandedOver;
  const QString undone = " and deleted. This cannot be undone.";
  const QuestionCase cases[] = {
      {"ThreeFilesThreePasses",
       three,
       3,
       {},
       window,
       "Wipe 3 files?",
       "They will be overwritten three times" + undone,
       false,
       true},
      {"ThreeFilesTwoPasses",
       three,
       2,
       {},
       window,
       "Wipe 3 files?",
       "They will be overwritten twice" + undone,
       false,
       true},
      {"ThreeFilesOnePass",
       three,
       1,
       {},
       window,
       "Wipe 3 files?",
       "They will be overwritten once" + undone,
       false,
       true},
      {"ThreeFilesRemovedOnly",
       three,
       0,
       {},
       window,
       "Wipe 3 files?",
       "They will be deleted without overwriting.",
       false,
       true},
      {"OneFileByName",
       one,
       3,
       {},
       window,
       "Wipe report.pdf?",
       "It will be overwritten three times" + undone,
       false,
       true},
      {"OneFileRemovedOnly",
       one,
       0,
       {},
       window,
       "Wipe report.pdf?",
       "It will be deleted without overwriting.",
       false,
       true},
      {"ModeStoredByHand",
       one,
       7,
       {},
       window,
       "Wipe report.pdf?",
       "It will be overwritten 7 times" + undone,
       false,
       true},
      {"CopyOnWrite", three, 3, cow, window, "Wipe 3 files?",
       "They will be overwritten three times" + undone, true, true},
      {"CopyOnWriteNothingToOverwrite", three, 0, cow, window, "Wipe 3 files?",
       "They will be deleted without overwriting.", false, true},
      {"HandedOverOffersNoCheckBox",
       one,
       3,
       {},
       outside,
       "Wipe report.pdf?",
       "It will be overwritten three times" + undone,
       false,
       false},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TaskDialog dialog;
    SetupWipeQuestion(dialog, WipeQuestion{c.paths, c.passes, c.copyOnWrite, c.origin});
    EXPECT_EQ(dialog.windowTitle(), "Lockwren");
    EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), c.instruction);
    EXPECT_EQ(dialog.ElementText(TDE_CONTENT), c.content);
    EXPECT_EQ(dialog.ElementText(TDE_FOOTER), c.copyOnWriteFooter ? c.copyOnWrite : QString());
    EXPECT_EQ(dialog.VerificationCheckboxText(), c.checkBox ? "Do not ask again" : "");
    EXPECT_EQ(dialog.DefaultButton(), IDCANCEL) << "a slip of the Enter key keeps the files";
    EXPECT_TRUE(dialog.IsButtonEnabled(kWipeButton));
    // The files are listed behind the expander.
    for (const QByteArray& path : c.paths)
      EXPECT_TRUE(dialog.ElementText(TDE_EXPANDED_INFORMATION).contains(QString::fromUtf8(path)));
  }
}

// A name of 240 characters wraps: the question stays narrower than a
// screen, and what it says is the whole name.
TEST_F(DialogsTest, WipeQuestionWrapsALongName) {
  const QByteArray name(240, 'n');
  TaskDialog dialog;
  SetupWipeQuestion(dialog,
                    WipeQuestion{{"/d/" + name + ".txt"}, 3, {}, panes::WipeOrigin::kWindow});
  dialog.adjustSize();
  EXPECT_LE(dialog.sizeHint().width(), 900);
  QString instruction = dialog.ElementText(TDE_MAIN_INSTRUCTION);
  instruction.remove(QChar(0x200B));
  EXPECT_EQ(instruction, "Wipe " + QString::fromLatin1(name) + ".txt?");
}

TEST_F(DialogsTest, WipeQuestionButtonsAndKeys) {
  const WipeQuestion question{{"/d/a.txt"}, 3, {}, panes::WipeOrigin::kWindow};
  struct KeyCase {
    const char* name;
    std::function<void(TaskDialog&)> answer;
    int result;
  };
  const KeyCase cases[] = {
      {"Escape", [](TaskDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
      {"Enter", [](TaskDialog& d) { QTest::keyClick(optest::FocusIn(&d), Qt::Key_Return); },
       IDCANCEL},
      {"Space", [](TaskDialog& d) { QTest::keyClick(optest::FocusIn(&d), Qt::Key_Space); },
       IDCANCEL},
      {"Cancel", [](TaskDialog& d) { d.ClickButton(IDCANCEL); }, IDCANCEL},
      {"Wipe",
       [](TaskDialog& d) {
         for (QPushButton* button : d.findChildren<QPushButton*>())
           if (button->text() == "Wipe") QTest::mouseClick(button, Qt::LeftButton);
       },
       kWipeButton},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TaskDialog dialog;
    SetupWipeQuestion(dialog, question);
    optest::ModalAnswers answers;
    answers.Then([&c](QWidget* widget) {
      auto* task = static_cast<TaskDialog*>(widget);
      QApplication::setActiveWindow(task);
      c.answer(*task);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(nullptr), c.result);
  }
}

}  // namespace

namespace {

// What Cleanse overwrote while watched: the first character's address and
// whether the region was all zeros right after.
struct WipedRegion {
  const void* start = nullptr;
  std::size_t size = 0;
  bool zero = false;
};
std::vector<WipedRegion> g_wiped;

void RecordWipe(const void* buffer, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  g_wiped.push_back(
      {buffer, size, std::all_of(bytes, bytes + size, [](auto b) { return b == 0; })});
}

TEST(PasswordStringTest, ThePasswordsOwnCharactersAreOverwritten) {
  for (const bool sharedWithAField : {false, true}) {
    SCOPED_TRACE(sharedWithAField ? "shared with a field" : "its own");
    QString password = QStringLiteral("correct horse battery staple");
    password.detach();
    QString field;
    if (sharedWithAField) field = password;  // not ours to overwrite
    const void* own = password.constData();
    g_wiped.clear();
    platform::SetCleanseObserver(&RecordWipe);
    operations::WipeString(&password);
    platform::SetCleanseObserver(nullptr);
    EXPECT_TRUE(password.isEmpty());
    ASSERT_EQ(g_wiped.size(), 1u);
    EXPECT_GE(g_wiped[0].size, std::size_t{28} * sizeof(QChar));
    EXPECT_TRUE(g_wiped[0].zero);
    if (sharedWithAField) {
      EXPECT_NE(g_wiped[0].start, own) << "a copy of its own, not the one it shared";
      EXPECT_EQ(field, QStringLiteral("correct horse battery staple"));
    } else {
      EXPECT_EQ(g_wiped[0].start, own) << "the characters where they were";
    }
  }
}

}  // namespace
