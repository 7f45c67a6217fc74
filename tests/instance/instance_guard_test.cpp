// SPDX-License-Identifier: GPL-3.0-or-later
// The instance guard and the receiver in one process: the message, the
// start-up lock, the socket and what the receiver accepts.
#include "app/instance_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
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

using app::HandOver;
using app::HandOverOperation;

constexpr char kMagic[] = "LOCKWREN-FORWARD 2\n";
constexpr char kFirstVersion[] = "LOCKWREN-FORWARD 1\n";

HandOver Show(const QByteArray& path) { return {HandOverOperation::kShow, {path}}; }
QByteArray Field(const char* text) { return QByteArray(text) + '\0'; }

TEST(ForwardMessage, DecodesOnlyWholeMessagesOfOurKind) {
  // The largest message: the heading, "show\0", one path, its terminator and the end.
  const QByteArray longPath =
      "/" + QByteArray(app::kMaxForwardMessage - int(sizeof(kMagic)) - 5 - 2, 'a');
  const QByteArray longV1Path =
      "/" + QByteArray(app::kMaxForwardMessage - int(sizeof(kFirstVersion)) - 1, 'a');
  struct Case {
    const char* what;
    QByteArray message;
    std::optional<HandOver> handOver;
    bool encodesBack;  // the message is what the sender makes of it
  };
  const std::vector<Case> cases = {
      {"a path to show", kMagic + Field("show") + Field("/home/u/a b.lwx") + '\0',
       Show("/home/u/a b.lwx"), true},
      {"an operation and several paths",
       kMagic + Field("encrypt") + Field("/d/a.txt") + Field("/d/b.txt") + Field("/e/c") + '\0',
       HandOver{HandOverOperation::kEncrypt, {"/d/a.txt", "/d/b.txt", "/e/c"}}, true},
      {"each operation word", kMagic + Field("wipe") + Field("/w") + '\0',
       HandOver{HandOverOperation::kWipe, {"/w"}}, true},
      {"decrypt", kMagic + Field("decrypt") + Field("/x.lwx") + '\0',
       HandOver{HandOverOperation::kDecrypt, {"/x.lwx"}}, true},
      {"hash", kMagic + Field("hash") + Field("/x") + '\0',
       HandOver{HandOverOperation::kHash, {"/x"}}, true},
      {"no paths", kMagic + Field("show") + '\0', HandOver{}, true},
      {"bytes that are not UTF-8", kMagic + Field("show") + Field("/tmp/\xff\xfe.lwx") + '\0',
       Show("/tmp/\xff\xfe.lwx"), true},
      {"newlines in a name", kMagic + Field("show") + Field("/tmp/a\nb") + '\0', Show("/tmp/a\nb"),
       true},
      {"exactly the largest message", kMagic + Field("show") + longPath + '\0' + '\0',
       Show(longPath), true},
      {"one byte more", kMagic + Field("show") + longPath + "b" + '\0' + '\0', std::nullopt, false},
      {"no end", kMagic + Field("show") + Field("/home/u/a.lwx"), std::nullopt, false},
      {"bytes after the end", kMagic + Field("show") + Field("/a") + '\0' + "x", std::nullopt,
       false},
      {"an unknown operation", kMagic + Field("shred") + Field("/a") + '\0', std::nullopt, false},
      {"no operation", kMagic + QByteArray(1, '\0'), std::nullopt, false},
      {"a relative path", kMagic + Field("show") + Field("a.lwx") + '\0', std::nullopt, false},
      {"the first version: a path", kFirstVersion + Field("/home/u/a.lwx"), Show("/home/u/a.lwx"),
       false},
      {"the first version: no path", kFirstVersion + QByteArray(1, '\0'), HandOver{}, false},
      {"the first version: the largest", kFirstVersion + longV1Path + '\0', Show(longV1Path),
       false},
      {"the first version: one byte more", kFirstVersion + longV1Path + "b" + '\0', std::nullopt,
       false},
      {"the first version: a relative path", kFirstVersion + Field("a.lwx"), std::nullopt, false},
      {"the first version: two terminators", kFirstVersion + Field("/a") + Field("b"), std::nullopt,
       false},
      {"another version", QByteArray("LOCKWREN-FORWARD 3\n") + Field("show") + Field("/a") + '\0',
       std::nullopt, false},
      {"garbage", QByteArray("\x01\x02garbage\x7f") + '\0', std::nullopt, false},
      {"nothing", QByteArray(), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app::DecodeForwardMessage(c.message), c.handOver);
    if (c.encodesBack) {
      ASSERT_TRUE(c.handOver);
      EXPECT_EQ(app::EncodeForwardMessage(*c.handOver), c.message);
    }
  }
  EXPECT_EQ(app::EncodeForwardMessage(Show(longPath)).size(), app::kMaxForwardMessage);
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
  HandOver received;
  CForwardReceiver receiver([&](const HandOver& handOver) { received = handOver; });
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
    const HandOver handOver{HandOverOperation::kDecrypt, {"/some/where/a_txt.lwx", "/b.lwx"}};
    result = guard.ForwardToRunningInstance(handOver) == app::ForwardResult::kDelivered ? 1 : 0;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
  second.join();
  EXPECT_TRUE(heldLock);
  EXPECT_TRUE(sawInstance);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(received, (HandOver{HandOverOperation::kDecrypt, {"/some/where/a_txt.lwx", "/b.lwx"}}));
  EXPECT_FALSE(QFile::exists(Folder() + "/guard.lock"));  // released by the forwarding start
}

TEST_F(GuardTest, AHandOverOverTheLimitIsNotSentAtAll) {
  std::vector<HandOver> received;
  CForwardReceiver receiver([&](const HandOver& handOver) { received.push_back(handOver); });
  {
    CInstanceChecker first(QStringLiteral("guard"), Folder());
    ASSERT_TRUE(first.PublishMainWindow(receiver));
  }
  // Paths of 100 bytes: 600 of them fit, 700 do not.
  auto paths = [](int count) {
    std::vector<QByteArray> list;
    for (int i = 0; i < count; ++i)
      list.push_back("/" + QByteArray::number(i).rightJustified(99, 'p'));
    return list;
  };
  // One path that makes the message exactly as long as the limit, or one byte longer.
  auto ofLength = [](qsizetype length) {
    const qsizetype bare = app::EncodeForwardMessage({HandOverOperation::kWipe, {"/"}}).size();
    return std::vector<QByteArray>{"/" + QByteArray(length - bare, 'p')};
  };
  struct Case {
    const char* name;
    std::vector<QByteArray> paths;
    bool fits;
  };
  const Case cases[] = {
      {"600 paths", paths(600), true},
      {"700 paths", paths(700), false},
      {"exactly the limit", ofLength(app::kMaxForwardMessage), true},
      {"one byte over the limit", ofLength(app::kMaxForwardMessage + 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received.clear();
    const HandOver handOver{HandOverOperation::kWipe, c.paths};
    const bool fits = c.fits;
    ASSERT_EQ(app::EncodeForwardMessage(handOver).size() <= app::kMaxForwardMessage, fits);
    std::atomic<int> result{-1};
    std::thread second([&] {
      CInstanceChecker guard(QStringLiteral("guard"), Folder());
      if (!guard.IsAnotherInstanceRunning()) return;
      result = int(guard.ForwardToRunningInstance(handOver));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
    second.join();
    if (fits) {
      EXPECT_EQ(result, int(app::ForwardResult::kDelivered));
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received.front(), handOver);  // every path, none cut short
    } else {
      EXPECT_EQ(result, int(app::ForwardResult::kTooLarge));
      QTest::qWait(100);  // anything sent would have arrived by now
      EXPECT_TRUE(received.empty());
    }
    EXPECT_FALSE(QFile::exists(Folder() + "/guard.lock"));
  }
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
  std::optional<HandOver> received;
  CForwardReceiver running([&](const HandOver& handOver) { received = handOver; });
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
  client.write(app::EncodeForwardMessage(Show("/still/here")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.has_value(); }, 10000));
  EXPECT_EQ(received, Show("/still/here"));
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
    result = guard.ForwardToRunningInstance(Show("/a"), 500) == app::ForwardResult::kDelivered;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
  start.join();
  EXPECT_EQ(result, 0);
}

// Publishes a receiver in the folder and hands one path over to it from a
// start on a thread of its own, serving the receiver meanwhile; the result.
app::ForwardResult HandOverFromAnotherStart(const QString& folder, const HandOver& handOver) {
  std::atomic<int> result{-1};
  std::thread start([&] {
    CInstanceChecker guard(QStringLiteral("guard"), folder);
    result = guard.IsAnotherInstanceRunning() ? int(guard.ForwardToRunningInstance(handOver))
                                              : int(app::ForwardResult::kNotReached);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000));
  start.join();
  return app::ForwardResult(result.load());
}

int OpenDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot).size()); }

// Connects to the socket `count` times from a child process and keeps the
// connections open, saying nothing, until *release is closed. *connected
// becomes readable once every attempt has been made.
pid_t Flood(const QString& socket, int count, int* connected, int* release) {
  int done[2], hold[2];
  if (pipe(done) != 0 || pipe(hold) != 0) return -1;
  const QByteArray path = QFile::encodeName(socket);
  const pid_t child = fork();
  if (child == 0) {
    ::close(done[0]);
    ::close(hold[1]);
    rlimit room{rlim_t(count) + 64, rlim_t(count) + 64};
    setrlimit(RLIMIT_NOFILE, &room);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ::close(fd);
    }
    (void)!::write(done[1], "x", 1);
    char byte;
    (void)!::read(hold[0], &byte, 1);  // until the test lets go
    _exit(0);
  }
  ::close(done[1]);
  ::close(hold[0]);
  *connected = done[0];
  *release = hold[1];
  return child;
}

// About a thousand idle connections once used up the window's file
// descriptors: accepting failed, the server closed and its socket file went,
// and the next start opened a second window. The receiver keeps a few
// connections waiting, dropping the oldest, and still takes a hand-over.
TEST_F(GuardTest, AFloodOfIdleConnectionsDoesNotSilenceTheReceiver) {
  std::vector<HandOver> received;
  CForwardReceiver receiver([&](const HandOver& handOver) { received.push_back(handOver); });
  {
    CInstanceChecker first(QStringLiteral("guard"), Folder());
    ASSERT_TRUE(first.PublishMainWindow(receiver));
  }
  // A process with 150 descriptors to spare, and a flood of 400.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = rlim_t(OpenDescriptors() + 150);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int connected = -1, release = -1;
  const pid_t child = Flood(Folder() + "/guard.socket", 400, &connected, &release);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        pollfd ready{connected, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
      },
      60000))
      << "the flood did not end";

  EXPECT_TRUE(receiver.IsListening());
  EXPECT_TRUE(QFile::exists(Folder() + "/guard.socket"));
  EXPECT_LT(OpenDescriptors(), int(low.rlim_cur) - 50);
  EXPECT_EQ(HandOverFromAnotherStart(Folder(), Show("/after/the/flood")),
            app::ForwardResult::kDelivered);
  EXPECT_EQ(received, std::vector<HandOver>{Show("/after/the/flood")});

  ::close(release);
  ::close(connected);
  int status = 0;
  waitpid(child, &status, 0);
  setrlimit(RLIMIT_NOFILE, &before);
}

// A socket whose file went (a clean-up of the runtime folder, another
// program) is made again, and hand-overs reach the window as before.
TEST_F(GuardTest, ALostSocketIsMadeAgain) {
  std::vector<HandOver> received;
  CForwardReceiver receiver([&](const HandOver& handOver) { received.push_back(handOver); });
  {
    CInstanceChecker first(QStringLiteral("guard"), Folder());
    ASSERT_TRUE(first.PublishMainWindow(receiver));
  }
  const QString socket = Folder() + "/guard.socket";
  ASSERT_TRUE(QFile::remove(socket));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 20000));
  EXPECT_TRUE(receiver.IsListening());
  EXPECT_EQ(HandOverFromAnotherStart(Folder(), Show("/found/again")),
            app::ForwardResult::kDelivered);
  EXPECT_EQ(received, std::vector<HandOver>{Show("/found/again")});
}

class ReceiverTest : public GuardTest {
 protected:
  void SetUp() override {
    GuardTest::SetUp();
    m_receiver = std::make_unique<CForwardReceiver>(
        [this](const HandOver& handOver) { m_handOvers.push_back(handOver); });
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
  std::vector<HandOver> m_handOvers;
};

TEST_F(ReceiverTest, TakesWholeMessagesAndDropsEverythingElse) {
  const QByteArray oneMiB(1024 * 1024, 'x');
  const QByteArray big = kMagic + Field("show") + "/" + QByteArray(70000, 'p') + '\0' + '\0';
  const HandOver two{HandOverOperation::kHash, {"/docs/a_txt.lwx", "/docs/b.txt"}};
  struct Case {
    const char* what;
    std::vector<QByteArray> pieces;
    bool closeAfterSending;
    std::optional<HandOver> handOver;
  };
  const std::vector<Case> cases = {
      {"a message", {app::EncodeForwardMessage(two)}, false, two},
      {"a message in pieces",
       {"LOCKWREN-FOR", QByteArray("WARD 2\nhash") + '\0' + "/docs/a_txt.lwx", QByteArray(1, '\0'),
        "/docs/b.txt" + QByteArray(1, '\0'), QByteArray(1, '\0')},
       false,
       two},
      {"a message of the first version",
       {kFirstVersion + Field("/docs/b.lwx")},
       false,
       Show("/docs/b.lwx")},
      {"no paths", {app::EncodeForwardMessage(HandOver{})}, false, HandOver{}},
      {"garbage", {QByteArray("\x13\x37 garbage \xff") + '\0'}, false, std::nullopt},
      {"one MiB without a terminator", {oneMiB}, false, std::nullopt},
      {"one MiB with a terminator", {oneMiB + '\0'}, false, std::nullopt},
      {"a message over 64 KiB", {big}, false, std::nullopt},
      {"a message cut short", {kMagic + Field("show") + "/docs/a"}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_handOvers.clear();
    const QByteArray answer = Exchange(c.pieces, c.closeAfterSending);
    if (c.handOver) {
      EXPECT_EQ(answer, QByteArray("OK\n"));
      ASSERT_EQ(m_handOvers.size(), 1u);
      EXPECT_EQ(m_handOvers.front(), *c.handOver);
    } else {
      EXPECT_EQ(answer, QByteArray());
      EXPECT_TRUE(m_handOvers.empty());
    }
    EXPECT_TRUE(m_receiver->IsListening());
  }
  // Still serving after all that.
  m_handOvers.clear();
  EXPECT_EQ(Exchange({app::EncodeForwardMessage(Show("/after"))}), QByteArray("OK\n"));
  EXPECT_EQ(m_handOvers, std::vector<HandOver>{Show("/after")});
}

TEST_F(ReceiverTest, ASenderThatStallsIsDropped) {
  m_receiver->SetIdleTimeout(200);
  EXPECT_EQ(Exchange({kMagic + Field("show") + "/never/ends"}), QByteArray());
  EXPECT_TRUE(m_handOvers.empty());
}

}  // namespace
