// The password dialog, the progress dialog and the error dialog on their own.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "engine/operation.h"
#include "modal_answers.h"
#include "operations/c_task_dlg.h"
#include "operations/error_dialog.h"
#include "operations/password_dlg.h"
#include "platform/error.h"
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
                                         "BCryptDecrypt"});
  EXPECT_EQ(dialog.windowTitle(), "Lockwren");
  EXPECT_EQ(dialog.ElementText(TDE_MAIN_INSTRUCTION), "Error Code C000A002");
  EXPECT_EQ(dialog.ElementText(TDE_CONTENT),
            "The computed authentication tag did not match the input authentication tag.");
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

  TaskDialog small;
  SetupErrorDialog(
      small, FailureReport{platform::ErrnoError(2), "No such file or directory", "CreateFile"});
  EXPECT_EQ(small.ElementText(TDE_MAIN_INSTRUCTION), "Error Code 2");
}

}  // namespace
