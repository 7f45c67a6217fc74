// The instance guard and the receiver in one process: the message, the
// start-up lock, the socket and what the receiver accepts.
#include "app/instance_guard.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

using app::CForwardReceiver;
using app::CInstanceChecker;

constexpr char kMagic[] = "LOCKWREN-FORWARD 1\n";

TEST(ForwardMessage, DecodesOnlyWholeMessagesOfOurKind) {
  const QByteArray longPath =
      "/" + QByteArray(app::kMaxForwardMessage - int(sizeof(kMagic)) - 1, 'a');
  struct Case {
    const char* what;
    QByteArray message;
    std::optional<QByteArray> path;
  };
  const std::vector<Case> cases = {
      {"a path", QByteArray(kMagic) + "/home/u/a b.lwx" + '\0', QByteArray("/home/u/a b.lwx")},
      {"bytes that are not UTF-8", QByteArray(kMagic) + "/tmp/\xff\xfe.lwx" + '\0',
       QByteArray("/tmp/\xff\xfe.lwx")},
      {"no path", QByteArray(kMagic) + '\0', QByteArray()},
      {"exactly the largest message", QByteArray(kMagic) + longPath + '\0', longPath},
      {"one byte more", QByteArray(kMagic) + longPath + "b" + '\0', std::nullopt},
      {"no terminator", QByteArray(kMagic) + "/home/u/a.lwx", std::nullopt},
      {"a second terminator inside", QByteArray(kMagic) + "/a" + '\0' + "b" + '\0', std::nullopt},
      {"a relative path", QByteArray(kMagic) + "a.lwx" + '\0', std::nullopt},
      {"another kind of message", QByteArray("LOCKWREN-FORWARD 2\n/a") + '\0', std::nullopt},
      {"garbage", QByteArray("\x01\x02garbage\x7f") + '\0', std::nullopt},
      {"nothing", QByteArray(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::DecodeForwardMessage(c.message), c.path) << c.what;
    if (c.path) {
      EXPECT_EQ(app::EncodeForwardMessage(*c.path), c.message) << c.what;
    }
  }
  EXPECT_EQ(app::EncodeForwardMessage(longPath).size(), app::kMaxForwardMessage);
}

TEST(ForwardMessage, RelativePathsAreJoinedToTheSendersFolder) {
  const QByteArray cwd = QFile::encodeName(QDir::currentPath());
  EXPECT_EQ(app::AbsoluteForwardPath("a_txt.lwx"), cwd + "/a_txt.lwx");
  EXPECT_EQ(app::AbsoluteForwardPath("\"sub dir/a.lwx\""), cwd + "/sub dir/a.lwx");
  EXPECT_EQ(app::AbsoluteForwardPath("/abs/a.lwx"), QByteArray("/abs/a.lwx"));
  EXPECT_EQ(app::AbsoluteForwardPath("\"/abs/a b.lwx\""), QByteArray("/abs/a b.lwx"));
  EXPECT_EQ(app::AbsoluteForwardPath(""), QByteArray());
}

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_runtime.isValid()); }
  QString Folder() const { return m_runtime.path(); }
  // Leaves what a process leaves that dies while holding the start-up lock.
  void LeaveStaleLock(const QString& lockFile) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* lock = new QLockFile(lockFile);
      _exit(lock->tryLock(0) ? 0 : 1);  // no unlock: the process just ends
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockFile));
  }
  // Leaves a socket file that nobody listens on, as a killed instance does.
  static void LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));
  }
  QTemporaryDir m_runtime;
};

TEST_F(GuardTest, FirstStartPublishesAndTheNextForwardsToIt) {
  QByteArray received;
  CForwardReceiver receiver([&](const QByteArray& path) { received = path; });
  {
    CInstanceChecker first(QStringLiteral("guard"), Folder());
    ASSERT_TRUE(first.HoldsStartupLock());
    EXPECT_FALSE(first.IsAnotherInstanceRunning());
    ASSERT_TRUE(first.PublishMainWindow(receiver));
    EXPECT_FALSE(first.HoldsStartupLock());  // a waiting start may go on now
  }
  EXPECT_FALSE(QFile::exists(Folder() + "/guard.lock"));
  const QString socket = Folder() + "/guard.socket";
  EXPECT_EQ(receiver.SocketPath(), socket);
  // Only the user may reach the socket.
  EXPECT_EQ(QFile::permissions(socket) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());

  // The second start blocks while it waits for the answer, so it runs on a
  // thread of its own while this one serves the receiver.
  std::atomic<int> result{-1};
  std::atomic<bool> heldLock{false};
  std::atomic<bool> sawInstance{false};
  std::thread second([&] {
    CInstanceChecker guard(QStringLiteral("guard"), Folder());
    heldLock = guard.HoldsStartupLock();
    sawInstance = guard.IsAnotherInstanceRunning();
    result = guard.ForwardToRunningInstance("/some/where/a_txt.lwx") ? 1 : 0;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
  second.join();
  EXPECT_TRUE(heldLock);
  EXPECT_TRUE(sawInstance);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(received, QByteArray("/some/where/a_txt.lwx"));
  EXPECT_FALSE(QFile::exists(Folder() + "/guard.lock"));  // released by the forwarding start
}

TEST_F(GuardTest, ADeadProcesssLeftoversDoNotStopTheNextStart) {
  LeaveStaleLock(Folder() + "/guard.lock");
  LeaveStaleSocket(Folder() + "/guard.socket");
  CForwardReceiver receiver(nullptr);
  CInstanceChecker guard(QStringLiteral("guard"), Folder());
  EXPECT_TRUE(guard.HoldsStartupLock());
  EXPECT_FALSE(guard.IsAnotherInstanceRunning());
  ASSERT_TRUE(guard.PublishMainWindow(receiver));
  QLocalSocket client;
  client.connectToServer(Folder() + "/guard.socket");
  EXPECT_TRUE(client.waitForConnected(5000));
}

TEST_F(GuardTest, ALiveInstancesSocketIsNeverTakenOver) {
  QByteArray received;
  CForwardReceiver running([&](const QByteArray& path) { received = path; });
  ASSERT_TRUE(running.Listen(Folder() + "/guard.socket"));
  // Whoever else tries to listen there stays unpublished.
  CForwardReceiver late(nullptr);
  EXPECT_FALSE(late.Listen(Folder() + "/guard.socket"));
  EXPECT_FALSE(late.IsListening());
  {
    // A start that fails to publish keeps the start-up lock until its guard
    // goes, so no waiting start slips in meanwhile.
    CInstanceChecker guard(QStringLiteral("guard"), Folder());
    ASSERT_TRUE(guard.HoldsStartupLock());
    EXPECT_FALSE(guard.PublishMainWindow(late));
    EXPECT_TRUE(guard.HoldsStartupLock());
  }
  EXPECT_FALSE(QFile::exists(Folder() + "/guard.lock"));

  QLocalSocket client;
  client.connectToServer(Folder() + "/guard.socket");
  ASSERT_TRUE(client.waitForConnected(5000));
  client.write(app::EncodeForwardMessage("/still/here"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
  EXPECT_EQ(received, QByteArray("/still/here"));
}

TEST_F(GuardTest, WithoutAUsableRuntimeFolderTheStartRunsAlone) {
  const QString file = Folder() + "/not_a_folder";
  QFile(file).open(QIODevice::WriteOnly);
  CInstanceChecker guard(QStringLiteral("guard"), file);
  EXPECT_FALSE(guard.HoldsStartupLock());
  EXPECT_FALSE(guard.IsAnotherInstanceRunning());
  CForwardReceiver receiver(nullptr);
  EXPECT_FALSE(guard.PublishMainWindow(receiver));
}

TEST_F(GuardTest, AnInstanceThatDoesNotAnswerIsGivenUpOn) {
  // Listens and takes the connection, but never answers.
  QLocalServer hung;
  ASSERT_TRUE(hung.listen(Folder() + "/guard.socket"));
  std::atomic<int> result{-1};
  std::thread start([&] {
    CInstanceChecker guard(QStringLiteral("guard"), Folder());
    if (!guard.IsAnotherInstanceRunning()) return;
    result = guard.ForwardToRunningInstance("/a", 500) ? 1 : 0;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
  start.join();
  EXPECT_EQ(result, 0);
}

class ReceiverTest : public GuardTest {
 protected:
  void SetUp() override {
    GuardTest::SetUp();
    m_receiver = std::make_unique<CForwardReceiver>(
        [this](const QByteArray& path) { m_paths.push_back(path); });
    ASSERT_TRUE(m_receiver->Listen(Folder() + "/r.socket"));
  }
  // Sends bytes in the given pieces; returns what came back before the
  // receiver closed the connection.
  QByteArray Exchange(const std::vector<QByteArray>& pieces, bool closeAfterSending = false) {
    QLocalSocket client;
    client.connectToServer(Folder() + "/r.socket");
    EXPECT_TRUE(client.waitForConnected(5000));
    for (const QByteArray& piece : pieces) {
      client.write(piece);
      (void)QTest::qWaitFor(
          [&] {
            return client.bytesToWrite() == 0 || client.state() != QLocalSocket::ConnectedState;
          },
          10000);
    }
    if (closeAfterSending) client.disconnectFromServer();
    QByteArray answer;
    (void)QTest::qWaitFor(  // the state is checked below
        [&] {
          answer += client.readAll();
          return client.state() == QLocalSocket::UnconnectedState;
        },
        20000);
    answer += client.readAll();
    EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState)
        << "the receiver keeps the connection open";
    return answer;
  }
  std::unique_ptr<CForwardReceiver> m_receiver;
  std::vector<QByteArray> m_paths;
};

TEST_F(ReceiverTest, TakesWholeMessagesAndDropsEverythingElse) {
  const QByteArray oneMiB(1024 * 1024, 'x');
  const QByteArray big = QByteArray(kMagic) + "/" + QByteArray(70000, 'p') + '\0';
  struct Case {
    const char* what;
    std::vector<QByteArray> pieces;
    bool closeAfterSending;
    std::optional<QByteArray> path;
  };
  const std::vector<Case> cases = {
      {"a message",
       {app::EncodeForwardMessage("/docs/a_txt.lwx")},
       false,
       QByteArray("/docs/a_txt.lwx")},
      {"a message in pieces",
       {"LOCKWREN-FOR", "WARD 1\n/docs/", QByteArray("b.lwx") + '\0'},
       false,
       QByteArray("/docs/b.lwx")},
      {"an empty path", {app::EncodeForwardMessage("")}, false, QByteArray()},
      {"garbage", {QByteArray("\x13\x37 garbage \xff") + '\0'}, false, std::nullopt},
      {"one MiB without a terminator", {oneMiB}, false, std::nullopt},
      {"one MiB with a terminator", {oneMiB + '\0'}, false, std::nullopt},
      {"a message over 64 KiB", {big}, false, std::nullopt},
      {"a message cut short", {QByteArray(kMagic) + "/docs/a"}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_paths.clear();
    const QByteArray answer = Exchange(c.pieces, c.closeAfterSending);
    if (c.path) {
      EXPECT_EQ(answer, QByteArray("OK\n"));
      ASSERT_EQ(m_paths.size(), 1u);
      EXPECT_EQ(m_paths.front(), *c.path);
    } else {
      EXPECT_EQ(answer, QByteArray());
      EXPECT_TRUE(m_paths.empty());
    }
    EXPECT_TRUE(m_receiver->IsListening());
  }
  // Still serving after all that.
  m_paths.clear();
  EXPECT_EQ(Exchange({app::EncodeForwardMessage("/after")}), QByteArray("OK\n"));
  EXPECT_EQ(m_paths, std::vector<QByteArray>{"/after"});
}

TEST_F(ReceiverTest, ASenderThatStallsIsDropped) {
  m_receiver->SetIdleTimeout(200);
  EXPECT_EQ(Exchange({QByteArray(kMagic) + "/never/ends"}), QByteArray());
  EXPECT_TRUE(m_paths.empty());
}

}  // namespace
