// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog over a whole run of files, with the real engine: which
// file of how many, the bytes of the whole job and the time left; a new
// file's trip to the disk; what a finished run did; how a cancelled wipe
// ended; and the note on names that format 1 does not keep.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include "launcher_fixture.h"
#include "modal_answers.h"
#include "operations/launcher.h"
#include "operations/password_dlg.h"
#include "operations/run_texts.h"
#include "operations/wipe_question.h"
#include "panes/shell_list_ctrls.h"
#include "panes/shell_list_model.h"
#include "tests/gui/gui_test_support.h"

using namespace operations;

namespace {

// One text the dialog was given, with what the dialog showed beside it then.
struct Seen {
  TaskDialogElement element;
  QString text;
  int position;
  bool cancelEnabled;
};

class ProgressDialogTest : public optest::LauncherFixture {
 protected:
  void SetUp() override {
    m_wipingPasses = 1;
    LauncherFixture::SetUp();
    for (panes::ShellListView* list : {static_cast<panes::ShellListView*>(m_files),
                                       static_cast<panes::ShellListView*>(m_encrypted)}) {
      CTaskDlg* dialog = &m_launcher->TaskDlgOf(*list);
      QObject::connect(dialog, &TaskDialog::ElementTextChanged, dialog,
                       [this, dialog](TaskDialogElement element, const QString& text) {
                         m_seen.push_back({element, text, dialog->ProgressBarPosition(),
                                           dialog->IsButtonEnabled(IDCANCEL)});
                       });
    }
  }

  // The texts given to one element, in order, each once where it repeats.
  QStringList TextsOf(TaskDialogElement element) const {
    QStringList texts;
    for (const Seen& seen : m_seen)
      if (seen.element == element && (texts.isEmpty() || texts.back() != seen.text))
        texts << seen.text;
    return texts;
  }

  static optest::ModalAnswers::Handler TypePassword(const QString& password, bool format2 = false) {
    return [password, format2](QWidget* widget) {
      auto* dialog = qobject_cast<CPasswordDlg*>(widget);
      if (!dialog) return false;
      if (format2 != dialog->HardenedFormatBox()->isChecked())
        QTest::mouseClick(dialog->HardenedFormatBox(), Qt::LeftButton);
      dialog->PasswordEdit()->setText(password);
      if (dialog->VerifyEdit()->isEnabled()) dialog->VerifyEdit()->setText(password);
      dialog->accept();
      return true;
    };
  }

  static optest::ModalAnswers::Handler AnswerWipe() {
    return [](QWidget* widget) {
      if (widget->objectName() != "WipeQuestion") return false;
      static_cast<TaskDialog*>(widget)->ClickButton(kWipeButton);
      return true;
    };
  }

  struct Finished {
    QString instruction, content, footer, note, details;
    bool expanded = false;
    bool cancelEnabled = true;
  };

  // Waits until Close is possible, notes what the dialog shows, then closes it.
  static optest::ModalAnswers::Handler CloseWhenFinished(Finished* finished) {
    return [finished](QWidget* widget) {
      auto* dialog = qobject_cast<CTaskDlg*>(widget);
      if (!dialog || !dialog->IsButtonEnabled(IDCLOSE)) return false;
      *finished = {dialog->ElementText(TDE_MAIN_INSTRUCTION),
                   dialog->ElementText(TDE_CONTENT),
                   dialog->ElementText(TDE_FOOTER),
                   dialog->ElementText(TDE_PROGRESS_NOTE),
                   dialog->ElementText(TDE_EXPANDED_INFORMATION),
                   dialog->IsExpanded(),
                   dialog->IsButtonEnabled(IDCANCEL)};
      dialog->ClickButton(IDCLOSE);
      return true;
    };
  }

  std::vector<Seen> m_seen;
};

// Ten files of different sizes: the line under the bar names each file's
// place in the run and the bytes done of all of them, and the dialog that
// stays open at the end says what was done, for each operation.
TEST_F(ProgressDialogTest, ABatchTellsWhichFileOfHowManyAndTheBytesOfTheWholeJob) {
  for (int i = 0; i < 10; ++i) m_folder.File("file" + QByteArray::number(i), 20000 * (i + 1));
  Show();

  struct Case {
    const char* name;
    panes::ShellListView* list;
    std::function<void()> start;
    QString done;
  };
  const Case cases[] = {
      {"encrypting", m_files, [this] { m_files->EncryptSelection(); }, "10 files encrypted"},
      {"wiping", m_files, [this] { m_files->WipeSelection(); }, "10 files wiped"},
      {"decrypting", m_encrypted, [this] { m_encrypted->DecryptSelection(); },
       "10 files decrypted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_files->Refresh();
    m_encrypted->Refresh();
    SelectAll(c.list);
    std::int64_t total = 0;
    for (const QByteArray& path : c.list->GetSelectedPaths()) total += QFileInfo(path).size();
    const QString all = panes::FormatHumanSize(total);
    m_seen.clear();
    optest::ModalAnswers answers;
    if (c.list == m_encrypted || std::string(c.name) == "encrypting")
      answers.Then(TypePassword("pw"));
    else
      answers.Then(AnswerWipe());
    Finished finished;
    answers.Then(CloseWhenFinished(&finished));
    c.start();
    ASSERT_TRUE(answers.AllAnswered());

    QStringList places;  // "File 3 of 10", once each, in the order seen
    const QStringList notes = TextsOf(TDE_PROGRESS_NOTE);
    ASSERT_FALSE(notes.isEmpty());
    for (const QString& note : notes) {
      if (note.isEmpty()) continue;  // the dialog being prepared
      const QStringList parts = note.split(QStringLiteral(" \u00b7 "));
      ASSERT_GE(parts.size(), 2) << note.toStdString();
      if (places.isEmpty() || places.back() != parts[0]) places << parts[0];
      EXPECT_TRUE(parts[1].endsWith(" of " + all)) << note.toStdString();
    }
    QStringList expected;
    for (int i = 1; i <= 10; ++i) expected << QStringLiteral("File %1 of 10").arg(i);
    EXPECT_EQ(places, expected);
    EXPECT_EQ(finished.note, "File 10 of 10 \u00b7 " + all + " of " + all);
    EXPECT_EQ(finished.instruction, c.done);
    // Cancel stays live while a file can still be stopped, and goes once
    // the last one is beyond stopping.
    std::vector<bool> cancelAtFull;
    for (const Seen& seen : m_seen)
      if (seen.element == TDE_FOOTER && seen.text == "100 % Complete")
        cancelAtFull.push_back(seen.cancelEnabled);
    ASSERT_EQ(cancelAtFull.size(), 10u);
    EXPECT_EQ(cancelAtFull,
              (std::vector<bool>{true, true, true, true, true, true, true, true, true, false}));
    EXPECT_EQ(finished.footer, "100 % Complete");
    EXPECT_FALSE(finished.cancelEnabled);
  }
}

TEST_F(ProgressDialogTest, OneFileSaysWhatWasDoneWithoutCountingFiles) {
  m_folder.File("only.txt", 5000);
  Show();
  SelectAll(m_files);
  optest::ModalAnswers answers;
  answers.Then(TypePassword("pw"));
  Finished finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->EncryptSelection();
  ASSERT_TRUE(answers.AllAnswered());
  EXPECT_EQ(finished.instruction, "1 file encrypted");
  EXPECT_EQ(finished.note, panes::FormatHumanSize(5000) + " of " + panes::FormatHumanSize(5000))
      << "no \"File 1 of 1\"";
}

// The time left shows once the run has gone on for a few seconds, on a clock
// that moves a second each time the dialog looks at it; the finished run
// tells none.
TEST_F(ProgressDialogTest, TheTimeLeftShowsOnlyAfterTheFirstSeconds) {
  for (int i = 0; i < 8; ++i) m_folder.File("t" + QByteArray::number(i), 100000);
  Show();
  SelectAll(m_files);
  double now = 1000;
  m_launcher->SetClock([&now] { return now += 1; });
  optest::ModalAnswers answers;
  answers.Then(TypePassword("pw"));
  Finished finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->EncryptSelection();
  ASSERT_TRUE(answers.AllAnswered());

  QStringList notes = TextsOf(TDE_PROGRESS_NOTE);
  notes.removeAll(QString());  // the dialog being prepared
  ASSERT_GE(notes.size(), 4);
  EXPECT_FALSE(notes.front().contains("left")) << notes.front().toStdString();
  const QRegularExpression timeLeft(QStringLiteral(" \u00b7 \\d+:\\d\\d left$"));
  const auto withTimeLeft = std::count_if(notes.begin(), notes.end(), [&](const QString& note) {
    return timeLeft.match(note).hasMatch();
  });
  EXPECT_GT(withTimeLeft, 0) << notes.join("\n").toStdString();
  EXPECT_FALSE(finished.note.contains("left")) << finished.note.toStdString();
}

// While a new file goes to the disk the footer says so and the bar stops
// short; 100 % comes only once the file is there. Cancel stays live while
// it can still stop something, and goes once the last file is written.
TEST_F(ProgressDialogTest, WritingToDiskComesBeforeTheFullPercentage) {
  for (const char* name : {"w1", "w2", "w3"}) m_folder.File(name, 300000);
  Show();
  SelectAll(m_files);
  optest::ModalAnswers answers;
  answers.Then(TypePassword("pw"));
  Finished finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->EncryptSelection();
  ASSERT_TRUE(answers.AllAnswered());

  const QString writing = "Writing to disk\u2026";
  std::vector<Seen> footers;
  for (const Seen& seen : m_seen)
    if (seen.element == TDE_FOOTER && (footers.empty() || footers.back().text != seen.text))
      footers.push_back(seen);
  int writes = 0, completes = 0;
  for (std::size_t i = 0; i < footers.size(); ++i) {
    if (footers[i].text == writing) {
      ++writes;
      EXPECT_LT(footers[i].position, 100) << "the bar waits for the disk";
    }
    if (footers[i].text != "100 % Complete") continue;
    ++completes;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(footers[i - 1].text, writing) << "100 % only once the file is on the disk";
    // The files after it can still be stopped; after the last, nothing can.
    EXPECT_EQ(footers[i].cancelEnabled, completes < 3) << "file " << completes;
  }
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(finished.footer, "100 % Complete");
}

// Cancel during a wipe keeps the dialog: it says it is cancelling, and once
// the file is gone it says how far the wipe got and what became of the rest.
TEST_F(ProgressDialogTest, ACancelledWipeKeepsTheDialogAndSaysWhatBecameOfTheFile) {
  m_wipingPasses = 3;
  m_folder.File("a-big.bin", 16 << 20);
  m_folder.File("b.txt", 100);
  m_folder.File("c.txt", 100);
  Show();
  SelectAll(m_files);

  bool stayedOpen = false, cancelWentAway = false;
  QString footerAfterCancel;
  optest::ModalAnswers answers;
  answers.Then(AnswerWipe());
  answers.Then([&](QWidget* widget) {
    auto* dialog = qobject_cast<CTaskDlg*>(widget);
    if (!dialog) return false;
    QObject::connect(dialog->findChild<QProgressBar*>(), &QProgressBar::valueChanged, dialog,
                     [&, dialog](int value) {
                       if (value < 20 || !dialog->IsButtonEnabled(IDCANCEL)) return;
                       dialog->ClickButton(IDCANCEL);
                       stayedOpen = dialog->isVisible();
                       cancelWentAway = !dialog->IsButtonEnabled(IDCANCEL);
                       footerAfterCancel = dialog->ElementText(TDE_FOOTER);
                     });
    return true;
  });
  Finished finished;
  answers.Then(CloseWhenFinished(&finished));
  m_files->WipeSelection();
  ASSERT_TRUE(answers.AllAnswered());

  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(cancelWentAway);
  EXPECT_EQ(footerAfterCancel, "Cancelling\u2026");
  EXPECT_EQ(finished.instruction, "Wipe cancelled");
  const QRegularExpression fate(QStringLiteral(
      "^a-big\\.bin\\nCancelled during pass [123] of 3 at \\d+ %; the file was deleted\\.\\n"
      "2 more files were not touched\\.$"));
  EXPECT_TRUE(fate.match(finished.content).hasMatch()) << finished.content.toStdString();
  EXPECT_FALSE(finished.cancelEnabled);
  EXPECT_FALSE(Exists("a-big.bin"));
  EXPECT_TRUE(Exists("b.txt") && Exists("c.txt"));
  EXPECT_EQ(m_launcher->TaskDlgOf(*m_files).result(), IDCLOSE) << "closed by the user";
}

// Encrypting in format 1 names that do not come back as they were: the
// details say so once, opened, with the way out; format 2 and names that
// come back say nothing.
TEST_F(ProgressDialogTest, NamesThatFormat1CannotKeepAreToldOnceInTheDetails) {
  struct Case {
    const char* name;
    std::vector<QByteArray> files;
    bool format2;
    QString note;  // empty: none
  };
  const QString wayOut = ": format 1 does not keep names. The hardened format 2 keeps them.";
  const Case cases[] = {
      {"one name",
       {"id_ed25519", "notes.txt"},
       false,
       "id_ed25519 will come back as id.ed25519 when decrypted" + wayOut},
      {"two names",
       {"id_ed25519", "known_hosts", "notes.txt"},
       false,
       "id_ed25519 will come back as id.ed25519 when decrypted, and 1 other name will change "
       "too" +
           wayOut},
      {"three names",
       {"a_b", "c_d", "e_f"},
       false,
       "a_b will come back as a.b when decrypted, and 2 other names will change too" + wayOut},
      {"names that come back", {"notes.txt", "plain"}, false, ""},
      {"format 2", {"id_ed25519"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guitest::ScratchFolder folder;
    for (const QByteArray& file : c.files) folder.File(file, 1000);
    ASSERT_EQ(m_files->DisplayFolder(folder.Path()), 0);
    ASSERT_EQ(m_encrypted->DisplayFolder(folder.Path()), 0);
    SelectAll(m_files);
    m_seen.clear();
    optest::ModalAnswers answers;
    answers.Then(TypePassword("pw", c.format2));
    Finished finished;
    answers.Then(CloseWhenFinished(&finished));
    m_files->EncryptSelection();
    ASSERT_TRUE(answers.AllAnswered());
    if (c.note.isEmpty()) {
      EXPECT_FALSE(finished.details.contains("come back")) << finished.details.toStdString();
      EXPECT_FALSE(finished.expanded);
      continue;
    }
    EXPECT_EQ(finished.details.count(c.note), 1) << finished.details.toStdString();
    EXPECT_TRUE(finished.expanded);
    // Each file's details carry it, and only once.
    for (const QString& details : TextsOf(TDE_EXPANDED_INFORMATION)) {
      if (details.contains("come back")) {
        EXPECT_EQ(details.count("come back"), 1) << details.toStdString();
      }
    }
  }
}

// The lines a stopped wipe leaves, for each way it can stop.
TEST(RunTextsTest, AStoppedWipeSaysWhatBecameOfEachFile) {
  struct Case {
    QByteArray path;
    int pass, percent;
    std::size_t wipedBefore, notStarted;
    QString text;
  };
  const Case cases[] = {
      {"/d/a.bin", 2, 40, 0, 0,
       "a.bin\nCancelled during pass 2 of 3 at 40 %; the file was deleted."},
      {"/d/a.bin", 0, 0, 1, 1,
       "a.bin\nCancelled before the file was touched; it is as it was.\n1 file wiped\n"
       "1 more file was not touched."},
      {"/d/a.bin", 1, 5, 4, 7,
       "a.bin\nCancelled during pass 1 of 3 at 5 %; the file was deleted.\n4 files wiped\n"
       "7 more files were not touched."},
      // Stopped between two files: no file of its own.
      {"", 0, 0, 2, 3, "2 files wiped\n3 more files were not touched."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WipeCancelledText(c.path, c.pass, 3, c.percent, c.wipedBefore, c.notStarted), c.text);
  EXPECT_EQ(WhatWasDone(OPERATION_HASH, 1), QString()) << "hashing makes no files";
}

// What one run left in the dialog is gone when the next one starts: the
// whole-job line, the note in the details, a cancel under way and the
// cancel that kept the dialog open.
TEST(ProgressDialogResetTest, ANewOperationStartsWithoutWhatTheLastOneLeft) {
  CTaskDlg dialog;
  int cancelRequests = 0;
  QObject::connect(&dialog, &CTaskDlg::CancelRequested, [&] { ++cancelRequests; });
  dialog.SetupOperation("/data/a_b", OPERATION_WIPE, 1, 3);
  job_progress::JobProgress job({100, 3000});
  job.StartFile(1);
  dialog.ShowJob(job, 0);
  EXPECT_EQ(dialog.ElementText(TDE_PROGRESS_NOTE), "File 2 of 2 \u00b7 100 bytes of 3.0 KB");
  dialog.SetOperationNote("a note");
  EXPECT_EQ(dialog.ElementText(TDE_EXPANDED_INFORMATION), "/data/a_b\n\na note");
  dialog.SetCancelKeepsOpen(true);
  dialog.ClickButton(IDCANCEL);
  EXPECT_EQ(cancelRequests, 1);
  EXPECT_FALSE(dialog.IsButtonEnabled(IDCANCEL));
  dialog.SetProgress(30);
  EXPECT_EQ(dialog.ElementText(TDE_FOOTER), "Cancelling\u2026") << "progress does not hide it";

  dialog.SetupOperation("/data/c", OPERATION_ENCRYPT);
  EXPECT_EQ(dialog.ElementText(TDE_PROGRESS_NOTE), "");
  EXPECT_EQ(dialog.ElementText(TDE_EXPANDED_INFORMATION), "/data/c");
  EXPECT_FALSE(dialog.IsExpanded());
  EXPECT_EQ(dialog.ElementText(TDE_FOOTER), "0 % Complete");
  EXPECT_TRUE(dialog.IsButtonEnabled(IDCANCEL));
  dialog.SetProgress(40);
  EXPECT_EQ(dialog.ElementText(TDE_FOOTER), "40 % Complete");
  // Cancel closes the dialog again, as for every operation but a wipe.
  dialog.show();
  dialog.ClickButton(IDCANCEL);
  EXPECT_EQ(cancelRequests, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), IDCANCEL);
}

}  // namespace
