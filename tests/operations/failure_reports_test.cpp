// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says when an operation fails: the file by name, a plain
// reason where the system's words mislead, what became of the rest of the
// batch, and a notice on the desktop when the user is elsewhere.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <fstream>
#include <functional>

#include "engine/operation.h"
#include "launcher_fixture.h"
#include "modal_answers.h"
#include "operations/desktop_notifier.h"
#include "operations/error_dialog.h"
#include "operations/failure_words.h"
#include "operations/launcher.h"
#include "operations/password_dlg.h"
#include "operations/wipe_question.h"
#include "panes/folder_watch.h"
#include "panes/shell_list_ctrls.h"
#include "platform/error.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

using namespace operations;

namespace {

// Keeps the notices instead of showing them.
class RecordingNotifier : public DesktopNotifier {
 public:
  bool Notify(const DesktopNotice& notice) override {
    notices.push_back(notice);
    return true;
  }
  std::vector<DesktopNotice> notices;
};

struct ShownError {
  QString instruction, content, details;
};

// Public, so that the cases of a table can prepare their files.
class FailureReportsTest : public optest::LauncherFixture {
 public:
  void SetUp() override {
    m_wipingPasses = 1;
    LauncherFixture::SetUp();
    m_launcher->SetNotifier(&m_notifier);
    // The window is never asked about unless a test says so.
    m_launcher->SetWindowActiveProbe([this] { return m_windowActive; });
    m_files->Watch()->SetEnabled(false);
    m_encrypted->Watch()->SetEnabled(false);
  }

  static optest::ModalAnswers::Handler CloseWhenFinished() {
    return [](QWidget* widget) {
      auto* dialog = qobject_cast<CTaskDlg*>(widget);
      if (!dialog || !dialog->IsButtonEnabled(IDCLOSE)) return false;
      dialog->ClickButton(IDCLOSE);
      return true;
    };
  }

  static optest::ModalAnswers::Handler ReadError(ShownError* shown) {
    return [shown](QWidget* widget) {
      if (widget->objectName() != "ErrorTaskDialog") return false;
      auto* dialog = static_cast<TaskDialog*>(widget);
      *shown = {dialog->ElementText(TDE_MAIN_INSTRUCTION), dialog->ElementText(TDE_CONTENT),
                dialog->ElementText(TDE_EXPANDED_INFORMATION)};
      dialog->ClickButton(IDOK);
      return true;
    };
  }

  static optest::ModalAnswers::Handler Wipe() {
    return [](QWidget* widget) {
      if (widget->objectName() != "WipeQuestion") return false;
      static_cast<TaskDialog*>(widget)->ClickButton(kWipeButton);
      return true;
    };
  }

  // Encrypts the plain files named with a password, then removes them, so
  // that their encrypted files are what the folder holds.
  void EncryptAway(const std::vector<QByteArray>& names, const QString& password) {
    m_files->Refresh();
    Select(m_files, names);
    optest::ModalAnswers answers;
    answers.Then(TypePassword(password));
    answers.Then(CloseWhenFinished());
    m_files->EncryptSelection();
    ASSERT_TRUE(answers.AllAnswered());
    for (const QByteArray& name : names) ASSERT_TRUE(QFile::remove(PathOf(name)));
    m_files->Refresh();
    m_encrypted->Refresh();
  }

  RecordingNotifier m_notifier;
  bool m_windowActive = true;
};

// Each way a file can fail, started from the window as a user would, and
// what the error dialog then says.
TEST_F(FailureReportsTest, TheErrorDialogNamesTheFileAndWhatBecameOfTheBatch) {
  const QByteArray longName = "e" + QByteArray(247, 'x') + ".txt";  // 252 bytes
  struct Case {
    const char* name;
    std::function<void(FailureReportsTest&)> prepare;
    bool fromEncryptedList;
    std::vector<QByteArray> selected;
    const char* operation;  // "encrypt", "decrypt", "wipe"
    QString instruction, content, details;
    std::vector<QByteArray> untouched;  // files after the failure, still as they were
  };
  const Case cases[] = {
      {"TargetExists",
       [](FailureReportsTest& t) {
         t.m_folder.File("notes.txt", 100);
         t.m_folder.File("notes_txt.lwx", 7);
       },
       false,
       {"notes.txt"},
       "encrypt",
       "Error Code 17 (EEXIST)",
       "notes_txt.lwx already exists; rename or remove it first.",
       "Function 'CreateFile( )' failed.",
       {}},
      {"OneOfFourWithAnotherPassword",
       [](FailureReportsTest& t) {
         for (const char* name : {"a", "b", "c", "d"}) t.m_folder.File(name, 3000);
         t.EncryptAway({"a", "b", "d"}, "pw");
         t.EncryptAway({"c"}, "another");
       },
       true,
       {"a.lwx", "b.lwx", "c.lwx", "d.lwx"},
       "decrypt",
       "Error Code C000A002",
       "c.lwx: The computed authentication tag did not match the input authentication tag.\n"
       "The password is wrong, or the file is damaged.\n\n"
       "2 of 4 files were decrypted; c.lwx failed; 1 was not started.",
       "Function 'BCryptDecrypt( )' failed.",
       {"d"}},
      {"NameTooLongInTen",
       [longName](FailureReportsTest& t) {
         for (const char* name :
              {"a.txt", "b.txt", "c.txt", "d.txt", "f.txt", "g.txt", "h.txt", "i.txt", "j.txt"})
           t.m_folder.File(name, 500);
         t.m_folder.File(longName, 500);
       },
       false,
       {"a.txt", "b.txt", "c.txt", "d.txt", longName, "f.txt", "g.txt", "h.txt", "i.txt", "j.txt"},
       "encrypt",
       "Error Code 36 (ENAMETOOLONG)",
       longName + ": File name too long\n\n4 of 10 files were encrypted; " +
           QByteArray(24, 'x').replace(0, 1, "e") + "\u2026" + QByteArray(11, 'x') +
           ".txt failed; 5 were not started.",
       "Function 'CreateFile( )' failed.",
       {"f_txt.lwx", "j_txt.lwx"}},
      {"LastOfTwo",
       [](FailureReportsTest& t) {
         t.m_folder.File("one", 10);
         t.m_folder.File("two", 10);
         t.m_folder.File("two.lwx", 10);
       },
       false,
       {"one", "two"},
       "encrypt",
       "Error Code 17 (EEXIST)",
       "two.lwx already exists; rename or remove it first.\n\n"
       "1 of 2 files was encrypted; two failed.",
       "Function 'CreateFile( )' failed.",
       {}},
      {"FirstOfThree",
       [](FailureReportsTest& t) {
         for (const char* name : {"k", "l", "m"}) t.m_folder.File(name, 10);
         t.m_folder.File("k.lwx", 10);
       },
       false,
       {"k", "l", "m"},
       "encrypt",
       "Error Code 17 (EEXIST)",
       "k.lwx already exists; rename or remove it first.\n\n"
       "None of the 3 files was encrypted; k failed; 2 were not started.",
       "Function 'CreateFile( )' failed.",
       {"l.lwx", "m.lwx"}},
      {"NotALockwrenFile",
       [](FailureReportsTest& t) { t.m_folder.File("short.lwx", 5); },
       true,
       {"short.lwx"},
       "decrypt",
       "Error Code 22 (EINVAL)",
       "short.lwx is not a Lockwren file.",
       "Function 'CreateFileMapping( )' failed.",
       {}},
      {"HardLinkedWipe",
       [](FailureReportsTest& t) {
         t.m_folder.File("linked", 100);
         ASSERT_EQ(::link(t.PathOf("linked").constData(), t.PathOf("other-name").constData()), 0);
       },
       false,
       {"linked"},
       "wipe",
       "Error Code 31 (EMLINK)",
       "linked has 2 hard links; refused, since wiping it would not remove the data.",
       "Function 'CreateFile( )' failed.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    Show();
    panes::ShellListView* list =
        c.fromEncryptedList ? static_cast<panes::ShellListView*>(m_encrypted) : m_files;
    list->Refresh();
    Select(list, c.selected);
    optest::ModalAnswers answers;
    ShownError shown;
    const std::string operation = c.operation;
    if (operation == "wipe")
      answers.Then(Wipe());
    else
      answers.Then(TypePassword("pw"));
    answers.Then(ReadError(&shown));
    if (operation == "encrypt") list->EncryptSelection();
    if (operation == "decrypt") list->DecryptSelection();
    if (operation == "wipe") list->WipeSelection();
    ASSERT_EVENTUALLY(answers.AllAnswered() && !m_launcher->IsBusy(), 10000);
    EXPECT_EQ(shown.instruction.toStdString(), c.instruction.toStdString());
    EXPECT_EQ(shown.content.toStdString(), c.content.toStdString());
    EXPECT_EQ(shown.details.toStdString(), c.details.toStdString());
    for (const QByteArray& name : c.untouched) EXPECT_FALSE(Exists(name)) << name.constData();
    // The next case starts from an empty folder.
    for (const QString& name : QDir(m_folder.Path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(m_folder.Path() + "/" + name);
  }
}

// Failures the lists cannot lead to (they show no links; a full disk is
// hard to come by), as files handed over from outside meet them: the
// report as the engine makes it, and the dialog's content.
TEST_F(FailureReportsTest, ReasonsForFailuresTheListsDoNotOffer) {
  m_folder.File("plain", 100);
  const std::string link = m_folder.Symlink("link", "plain").toStdString();
  const std::string plain = PathOf("plain").toStdString();
  struct Case {
    const char* name;
    FailedFile file;
    FailureReport report;
    QString content;
  };
  const Case cases[] = {
      {"SymbolicLink",
       {OPERATION_ENCRYPT, link, link + ".lwx"},
       MakeFailureReport(platform::ErrnoError(ELOOP), FailureSite::OpenSource),
       "link is a symbolic link; links are not followed."},
      {"TooLarge",
       {OPERATION_ENCRYPT, plain, plain + ".lwx"},
       MakeFailureReport(platform::ErrnoError(EFBIG), FailureSite::SourceTooLarge),
       "plain is too large: format 1 holds files of up to 64 GiB."},
      {"WipeCouldNotWrite",
       {OPERATION_WIPE, plain, {}},
       MakeFailureReport(platform::ErrnoError(ENOSPC), FailureSite::Overwrite),
       "plain: No space left on device; the file was kept, not deleted."},
      {"TagOnAFileWithoutTheExtension",
       {OPERATION_DECRYPT, plain, plain + ".out"},
       MakeFailureReport(platform::StatusError(platform::kStatusAuthTagMismatch),
                         FailureSite::Decrypt),
       "plain is not a Lockwren file, or the password is wrong."},
      {"OtherFailure",
       {OPERATION_DECRYPT, plain + ".lwx", plain},
       MakeFailureReport(platform::ErrnoError(EACCES), FailureSite::OpenSource),
       "plain.lwx: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FailureContext context{c.file, {}};
    EXPECT_EQ(ErrorContent(c.report, &context).toStdString(), c.content.toStdString());
  }
}

TEST(BatchOutcomeText, SaysHowManyWereDoneAndHowManyNotStarted) {
  struct Case {
    std::int32_t operation;
    int total, done;
    QString text;
  };
  const Case cases[] = {
      {OPERATION_ENCRYPT, 10, 4, "4 of 10 files were encrypted; x failed; 5 were not started."},
      {OPERATION_DECRYPT, 3, 1, "1 of 3 files was decrypted; x failed; 1 was not started."},
      {OPERATION_WIPE, 2, 0, "None of the 2 files was wiped; x failed; 1 was not started."},
      {OPERATION_WIPE, 5, 4, "4 of 5 files were wiped; x failed."},
      {OPERATION_ENCRYPT, 1, 0, ""},  // one file: the failure says it all
      {OPERATION_HASH, 2, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BatchOutcomeText(c.operation, c.total, c.done, "x").toStdString(),
              c.text.toStdString())
        << c.operation << " " << c.total << " " << c.done;
}

// A long operation that ends while the user is elsewhere is told on the
// desktop: what was done, or what failed; nothing while the window is in use
// or after a short one.
TEST_F(FailureReportsTest, ANoticeTellsTheEndOfALongOperationWhenTheWindowIsNotActive) {
  for (const char* name : {"p", "q", "r"}) m_folder.File(name, 2000);
  Show();
  m_launcher->SetNoticeAfter(0);

  // In use: no notice.
  m_windowActive = true;
  EncryptAway({"p"}, "pw");
  EXPECT_TRUE(m_notifier.notices.empty());

  // Elsewhere: one notice for the whole batch, naming what was done.
  m_windowActive = false;
  EncryptAway({"q", "r"}, "pw");
  ASSERT_EQ(m_notifier.notices.size(), 1u);
  EXPECT_EQ(m_notifier.notices[0].title, "Encryption finished");
  EXPECT_EQ(m_notifier.notices[0].body, "2 files were encrypted.");
  EXPECT_FALSE(m_notifier.notices[0].failed);

  // A failure: what failed, and what became of the rest.
  m_notifier.notices.clear();
  m_folder.File("p", 10);  // in the way of the first file, p.lwx
  m_encrypted->Refresh();
  Select(m_encrypted, {"p.lwx", "q.lwx", "r.lwx"});
  optest::ModalAnswers answers;
  ShownError shown;
  answers.Then(TypePassword("pw"));
  answers.Then(ReadError(&shown));
  m_encrypted->DecryptSelection();
  ASSERT_EVENTUALLY(answers.AllAnswered() && !m_launcher->IsBusy(), 10000);
  ASSERT_EQ(m_notifier.notices.size(), 1u);
  EXPECT_EQ(m_notifier.notices[0].title, "Decryption failed");
  EXPECT_EQ(m_notifier.notices[0].body,
            "p already exists; rename or remove it first.\n"
            "None of the 3 files was decrypted; p.lwx failed; 2 were not started.");
  EXPECT_TRUE(m_notifier.notices[0].failed);

  // A short operation: no notice, window or not.
  m_notifier.notices.clear();
  m_launcher->SetNoticeAfter(60 * 60 * 1000);
  QFile::remove(PathOf("p"));
  m_files->Refresh();
  m_folder.File("s", 10);
  EncryptAway({"s"}, "pw");
  EXPECT_TRUE(m_notifier.notices.empty());
}

}  // namespace
