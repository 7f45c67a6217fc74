// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window takes to encrypt, decrypt and wipe every file of a
// folder, the way a user does it: select all, give the command, answer its
// dialog; the time runs from the answer (the password's OK, the wipe
// question's Wipe) until the progress dialog has shown the finished state
// and closed ("Automatically close on finish" is ticked).
//
//   lockwren_window_bench FOLDER
//     prints "FILES ENCRYPT_MS DECRYPT_MS WIPE_MS"; FOLDER ends up empty.
// The settings go to a folder of their own; the user's are not touched.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/main_frame.h"
#include "operations/launcher.h"
#include "operations/password_dlg.h"
#include "operations/task_dialog.h"
#include "operations/wipe_question.h"
#include "resources/commands.h"
#include "settings/profile.h"

namespace {

constexpr char kPassword[] = "correct horse battery staple";
constexpr int kPollMs = 1;

// Answers each dialog as it opens and notes when the answer was given.
class Answers : public QObject {
 public:
  Answers() {
    connect(&m_poll, &QTimer::timeout, this, &Answers::Poll);
    m_poll.start(kPollMs);
    m_clock.start();
  }
  qint64 AnsweredAt() const { return m_answeredAt; }
  qint64 Now() const { return m_clock.elapsed(); }
  bool Failed() const { return m_failed; }

 private:
  void Poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || dialog == m_last) return;
    if (auto* password = qobject_cast<operations::CPasswordDlg*>(dialog)) {
      m_last = dialog;
      password->PasswordEdit()->setText(QString::fromLatin1(kPassword));
      if (password->VerifyEdit()->isEnabled())
        password->VerifyEdit()->setText(QString::fromLatin1(kPassword));
      m_answeredAt = Now();
      password->accept();
    } else if (dialog->objectName() == QLatin1String("WipeQuestion")) {
      m_last = dialog;
      m_answeredAt = Now();
      static_cast<operations::TaskDialog*>(dialog)->ClickButton(operations::kWipeButton);
    } else if (dialog->objectName() == QLatin1String("ErrorTaskDialog")) {
      m_last = dialog;
      m_failed = true;
      static_cast<operations::TaskDialog*>(dialog)->ClickButton(operations::IDOK);
    }
  }

  QTimer m_poll;
  QElapsedTimer m_clock;
  QPointer<QWidget> m_last;
  qint64 m_answeredAt = 0;
  bool m_failed = false;
};

int CountFiles(const QByteArray& folder, bool encrypted) {
  int count = 0;
  for (const QString& name : QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden))
    if (name.endsWith(QLatin1String(".lwx"), Qt::CaseInsensitive) == encrypted) ++count;
  return count;
}

void RemovePlainFiles(const QByteArray& folder) {
  QDir dir(QFile::decodeName(folder));
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
    if (!name.endsWith(QLatin1String(".lwx"), Qt::CaseInsensitive)) dir.remove(name);
}

// Runs a command on every file of one list; the time from the dialog's
// answer to the end of the operation.
qint64 Run(app::CMainFrame& frame, Answers& answers, int row, int command) {
  frame.FilesList()->Refresh();
  frame.EncryptedList()->Refresh();
  panes::ShellListView* list =
      row == 0 ? static_cast<panes::ShellListView*>(frame.FilesList()) : frame.EncryptedList();
  // Into the list, as a click would go: it becomes the active one.
  list->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  frame.SetActivePane(row);
  list->SelectAll();
  // Returns once the progress dialog has closed.
  if (!frame.ExecuteCommand(command)) return -1;
  return answers.Now() - answers.AnsweredAt();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QByteArray folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit();
  QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  settings::SetSettingsIdentity();
  settings::WriteTaskDlgAutoClose(true);

  panes::PaneServices services;
  app::CMainFrame frame(folder, nullptr, &services);
  operations::OperationHost host;
  host.setInformation = [&frame](const QString& text) { frame.SetInformation(text); };
  host.otherList = [&frame](panes::ShellListView* list) -> panes::ShellListView* {
    if (list == frame.FilesList()) return frame.EncryptedList();
    return frame.FilesList();
  };
  host.busyChanged = [&frame] { frame.UpdateCommandUI(); };
  host.wipingPasses = [&frame] { return frame.WipingPasses(); };
  operations::GuiOperationLauncher launcher(std::move(host), &frame);
  services.launcher = &launcher;
  services.reportFailure = launcher.Presenter();
  frame.resize(1100, 720);
  frame.show();
  QApplication::processEvents();

  Answers answers;
  const int files = CountFiles(folder, false);
  const qint64 encrypt = Run(frame, answers, 0, cmd::ID_FILE_ENCRYPT);
  const bool encrypted = CountFiles(folder, true) == files;
  RemovePlainFiles(folder);
  const qint64 decrypt = Run(frame, answers, 1, cmd::ID_FILE_DECRYPT);
  const bool decrypted = CountFiles(folder, false) == files;
  const qint64 wipe = Run(frame, answers, 0, cmd::ID_FILE_WIPE);
  const bool wiped = CountFiles(folder, false) == 0;
  // The encrypted files go too, untimed, so that the folder is left empty.
  Run(frame, answers, 1, cmd::ID_FILE_WIPE);
  services.launcher = nullptr;
  services.reportFailure = nullptr;
  if (answers.Failed() || !encrypted || !decrypted || !wiped || encrypt < 0 || decrypt < 0 ||
      wipe < 0) {
    std::fprintf(stderr, "the operations did not all succeed\n");
    return 1;
  }
  std::printf("%d %lld %lld %lld\n", files, static_cast<long long>(encrypt),
              static_cast<long long>(decrypt), static_cast<long long>(wipe));
  return 0;
}
