// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed over from outside with an operation, in the whole
// application with its real launcher: nothing is encrypted, decrypted or
// wiped before the user has answered the operation's dialog, whether the
// files came with the first start, from a later start or in a drop.
#include <QApplication>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "app/ribbon.h"
#include "operations/c_task_dlg.h"
#include "operations/password_dlg.h"
#include "operations/task_dialog.h"
#include "operations/wipe_question.h"
#include "panes/uri_list.h"
#include "resources/commands.h"
#include "settings/profile.h"
#include "tests/gui/gui_test_support.h"
#include "tests/operations/modal_answers.h"

namespace {

using app::HandOver;
using app::HandOverOperation;
using optest::ModalAnswers;

// How the files reach the window.
enum class Road { kFirstStart, kLaterStart, kDrop };

class HandOverDialogsTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // The user once ticked "Do not ask again" for the window's own wipes.
    settings::WriteConfirmWipe(false);
  }
  void TearDown() override {
    m_app.reset();
    GuiTest::TearDown();
  }

  // Hands the files over by the road given and lets the dialogs be answered.
  void HandOver(Road road, HandOverOperation operation, const std::vector<QByteArray>& paths) {
    if (road == Road::kFirstStart || !m_app) {
      m_app.reset();
      m_app = std::make_unique<app::CLockwrenApp>();
      ASSERT_TRUE(m_app->InitInstance(road == Road::kFirstStart ? app::HandOver{operation, paths}
                                                                : app::HandOver{}));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->MainFrame()));
    }
    app::CMainFrame* frame = m_app->MainFrame();
    if (road == Road::kLaterStart) frame->OnHandOver({operation, paths});
    if (road == Road::kDrop) Drop(frame, operation, paths);
  }

  static void Drop(app::CMainFrame* frame, HandOverOperation operation,
                   const std::vector<QByteArray>& paths) {
    int id = 0;
    switch (operation) {
      case HandOverOperation::kEncrypt:
        id = cmd::ID_FILE_ENCRYPT;
        break;
      case HandOverOperation::kDecrypt:
        id = cmd::ID_FILE_DECRYPT;
        break;
      case HandOverOperation::kHash:
        id = cmd::ID_FILE_HASH;
        break;
      case HandOverOperation::kWipe:
        id = cmd::ID_FILE_WIPE;
        break;
      case HandOverOperation::kShow:
        break;
    }
    frame->resize(1400, 700);
    QApplication::processEvents();
    QWidget* button = frame->GetRibbon()->ButtonOf(id);
    ASSERT_TRUE(button && button->isVisible());
    QMimeData data;
    data.setData("text/uri-list", panes::EncodeUriList(paths));
    const QPoint point = button->mapTo(frame, button->rect().center());
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame->windowHandle(), &drop);
    ASSERT_TRUE(drop.isAccepted());
  }

  // Waits until every dialog expected has been answered and the operation is over.
  bool Settled(ModalAnswers& answers) {
    return QTest::qWaitFor(
        [&] {
          return answers.AllAnswered() && !QApplication::activeModalWidget() &&
                 !m_app->MainFrame()->OperationRunning();
        },
        30000);
  }

  static ModalAnswers::Handler Password(const QString& password, bool* seen) {
    return [password, seen](QWidget* widget) {
      auto* dialog = qobject_cast<operations::CPasswordDlg*>(widget);
      if (!dialog) return false;
      *seen = true;
      if (password.isEmpty()) {
        dialog->reject();
        return true;
      }
      dialog->PasswordEdit()->setText(password);
      if (dialog->VerifyEdit()->isEnabled()) dialog->VerifyEdit()->setText(password);
      dialog->accept();
      return true;
    };
  }
  static ModalAnswers::Handler WipeQuestion(int button, bool* seen) {
    return [button, seen](QWidget* widget) {
      if (widget->objectName() != "WipeQuestion") return false;
      *seen = true;
      static_cast<operations::TaskDialog*>(widget)->ClickButton(button);
      return true;
    };
  }
  // Closes the progress dialog once its operation has finished; content:
  // what it showed then.
  static ModalAnswers::Handler CloseWhenFinished(QString* content = nullptr) {
    return [content](QWidget* widget) {
      auto* dialog = qobject_cast<operations::CTaskDlg*>(widget);
      if (!dialog || !dialog->IsButtonEnabled(operations::IDCLOSE)) return false;
      if (content) *content = dialog->ElementText(operations::TDE_CONTENT);
      dialog->ClickButton(operations::IDCLOSE);
      return true;
    };
  }

  QTemporaryDir m_runtime;
  std::unique_ptr<app::CLockwrenApp> m_app;
};

TEST_F(HandOverDialogsTest, NothingHappensToAFileBeforeItsDialogIsAnswered) {
  for (const Road road : {Road::kFirstStart, Road::kLaterStart, Road::kDrop}) {
    SCOPED_TRACE(road == Road::kFirstStart   ? "first start"
                 : road == Road::kLaterStart ? "later start"
                                             : "drop");
    m_app.reset();
    guitest::ScratchFolder dir;
    const QByteArray plain = dir.File("a.txt", 70000);  // two blocks
    const QByteArray encrypted = dir.Path() + "/a_txt.lwx";
    QFile original(QString::fromUtf8(plain));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray contents = original.readAll();
    original.close();

    {  // Encrypt, refused: no encrypted file.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(Password(QString(), &asked));
      HandOver(road, HandOverOperation::kEncrypt, {plain});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      EXPECT_FALSE(QFile::exists(QString::fromUtf8(encrypted)));
    }
    {  // Encrypt, answered.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(Password("pw", &asked));
      answers.Then(CloseWhenFinished());
      HandOver(road, HandOverOperation::kEncrypt, {plain});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      EXPECT_TRUE(QFile::exists(QString::fromUtf8(encrypted)));
    }
    ASSERT_TRUE(QFile::rename(QString::fromUtf8(plain), QString::fromUtf8(plain + ".kept")));
    {  // Decrypt, refused: no plain file.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(Password(QString(), &asked));
      HandOver(road, HandOverOperation::kDecrypt, {encrypted});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      EXPECT_FALSE(QFile::exists(QString::fromUtf8(plain)));
    }
    {  // Decrypt, answered: the contents come back.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(Password("pw", &asked));
      answers.Then(CloseWhenFinished());
      HandOver(road, HandOverOperation::kDecrypt, {encrypted});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      QFile decrypted(QString::fromUtf8(plain));
      ASSERT_TRUE(decrypted.open(QIODevice::ReadOnly));
      EXPECT_EQ(decrypted.readAll(), contents);
    }
    {  // Wipe, refused, although "Do not ask again" is stored for the window's wipes.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(WipeQuestion(operations::IDCANCEL, &asked));
      HandOver(road, HandOverOperation::kWipe, {plain, encrypted});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      EXPECT_TRUE(QFile::exists(QString::fromUtf8(plain)));
      EXPECT_TRUE(QFile::exists(QString::fromUtf8(encrypted)));
    }
    {  // Hash: the dialog shows the digest.
      ModalAnswers answers;
      QString digest;
      answers.Then(CloseWhenFinished(&digest));
      HandOver(road, HandOverOperation::kHash, {encrypted});
      ASSERT_TRUE(Settled(answers));
      QFile file(QString::fromUtf8(encrypted));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(
          digest,
          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toUpper());
    }
    {  // Wipe, answered: the plain and the encrypted file in one question.
      ModalAnswers answers;
      bool asked = false;
      answers.Then(WipeQuestion(operations::kWipeButton, &asked));
      answers.Then(CloseWhenFinished());
      HandOver(road, HandOverOperation::kWipe, {plain, encrypted});
      ASSERT_TRUE(Settled(answers));
      EXPECT_TRUE(asked);
      EXPECT_FALSE(QFile::exists(QString::fromUtf8(plain)));
      EXPECT_FALSE(QFile::exists(QString::fromUtf8(encrypted)));
      // Both lists follow: neither shows a wiped file.
      EXPECT_EQ(m_app->MainFrame()->FilesList()->GetItemCount(), 1);  // a.txt.kept
      EXPECT_EQ(m_app->MainFrame()->EncryptedList()->GetItemCount(), 0);
    }
  }
}

// Ends the test process when the window thread stops answering: a hang
// would otherwise hold the whole suite until its time runs out.
class HangGuard {
 public:
  explicit HangGuard(const char* what) : m_what(what) {
    m_thread = std::thread([this] {
      std::unique_lock lock(m_mutex);
      if (!m_done.wait_for(lock, std::chrono::seconds(90), [this] { return m_released; })) {
        std::fprintf(stderr, "the window stopped answering: %s\n", m_what);
        std::abort();
      }
    });
  }
  ~HangGuard() {
    {
      std::lock_guard lock(m_mutex);
      m_released = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

 private:
  const char* m_what;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_released = false;
  std::thread m_thread;
};

// An operation that fails while a second hand-over waits for it: the error
// is shown, and then the waiting operation asks its own question.
TEST_F(HandOverDialogsTest, AFailureMeetingAWaitingHandOverIsShownAndTheNextOneFollows) {
  struct Case {
    const char* name;
    HandOverOperation first;
    std::vector<QByteArray> files;    // made in the folder; an existing target makes one fail
    std::vector<QByteArray> blocked;  // targets that exist already
  };
  const Case cases[] = {
      {"a decrypt of a file that is not encrypted",
       HandOverOperation::kDecrypt,
       {"bad_txt.lwx"},
       {}},
      {"a batch whose second file fails",
       HandOverOperation::kEncrypt,
       {"a.txt", "b.txt", "c.txt"},
       {"b_txt.lwx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_app.reset();
    guitest::ScratchFolder dir;
    std::vector<QByteArray> first;
    for (const QByteArray& name : c.files) {
      QFile file(QString::fromUtf8(dir.Path() + "/" + name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      QByteArray bytes(100, '\0');
      QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                            bytes.size() / 4);
      file.write(bytes);
      first.push_back(dir.Path() + "/" + name);
    }
    for (const QByteArray& name : c.blocked) dir.File(name, 10);
    const QByteArray later = dir.File("later.txt", 5000);
    const QString laterTarget = QString::fromUtf8(dir.Path() + "/later_txt.lwx");

    HangGuard guard(c.name);
    ModalAnswers answers;
    bool firstAsked = false, laterAsked = false;
    QString error;
    answers.Then([&](QWidget* widget) {
      if (!qobject_cast<operations::CPasswordDlg*>(widget)) return false;
      // The second hand-over arrives while the first operation's question is open.
      m_app->MainFrame()->OnHandOver({HandOverOperation::kEncrypt, {later}});
      return Password("pw", &firstAsked)(widget);
    });
    answers.Then([&](QWidget* widget) {
      if (widget->objectName() != "ErrorTaskDialog") return false;
      auto* dialog = static_cast<operations::TaskDialog*>(widget);
      error = dialog->ElementText(operations::TDE_MAIN_INSTRUCTION);
      dialog->ClickButton(operations::IDOK);
      return true;
    });
    answers.Then(Password("pw", &laterAsked));
    answers.Then(CloseWhenFinished());
    HandOver(Road::kFirstStart, c.first, first);
    ASSERT_TRUE(Settled(answers));
    EXPECT_TRUE(firstAsked);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(laterAsked);
    EXPECT_TRUE(QFile::exists(laterTarget));
    EXPECT_FALSE(m_app->MainFrame()->HasPendingHandOver());
  }
}

}  // namespace
