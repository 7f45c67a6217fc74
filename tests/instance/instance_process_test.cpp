// Real `lockwren` processes of one user: one of them runs, the others hand
// it their paths and end. Each test has its own runtime folder, settings
// and log; with its "lockwren.instance" logging turned on, the program
// writes one line when it publishes itself, one per path it receives and one
// per path it shows, and its standard error goes to the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr char kGuard[] = "lockwren-5F3A9C21-7B4E-4D08-9A6C-E21B7F40D3A5";
// Generous: twenty starts of a window program on a small machine.
constexpr int kStartsTimeoutMs = 240000;

struct LogLine {
  QByteArray event;
  QList<QByteArray> fields;
};

class InstanceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    for (const char* folder : {"run", "config", "files"})
      ASSERT_TRUE(QDir(m_root.path()).mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(RuntimeFolder(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  void TearDown() override {
    for (auto& process : m_processes) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished(30000);
    }
  }
  QString RuntimeFolder() const { return m_root.path() + "/run"; }
  QString SocketPath() const { return RuntimeFolder() + "/" + kGuard + ".socket"; }
  QString LockPath() const { return RuntimeFolder() + "/" + kGuard + ".lock"; }
  QString LogPath() const { return m_root.path() + "/forward.log"; }

  // An encrypted file in a folder of its own.
  QByteArray EncryptedFile(const QByteArray& name) {
    const QString folder = m_root.path() + "/files/" + QString::fromUtf8(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/" + QString::fromUtf8(name) + "_txt.lwx";
    QFile(file).open(QIODevice::WriteOnly);
    QFile(folder + "/" + QString::fromUtf8(name) + ".txt").open(QIODevice::WriteOnly);
    return QFile::encodeName(file);
  }

  QProcess* Start(const QByteArray& path, const QByteArray& workingFolder = {}) {
    auto process = std::make_unique<QProcess>();
    if (!workingFolder.isEmpty()) process->setWorkingDirectory(QFile::decodeName(workingFolder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", RuntimeFolder());
    env.insert("XDG_CONFIG_HOME", m_root.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("QT_LOGGING_RULES", "lockwren.instance.info=true");
    env.insert("QT_MESSAGE_PATTERN", "%{message}");
    process->setProcessEnvironment(env);
    process->setStandardErrorFile(LogPath(), QIODevice::Append);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(LOCKWREN_APP, {QFile::decodeName(path)});
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
  }

  std::vector<LogLine> Log() const {
    QFile file(LogPath());
    std::vector<LogLine> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      QList<QByteArray> fields = line.split('\t');
      LogLine entry{fields.takeFirst(), fields};
      lines.push_back(entry);
    }
    return lines;
  }
  std::vector<QByteArray> Logged(const char* event, int field = 0) const {
    std::vector<QByteArray> values;
    for (const LogLine& line : Log())
      if (line.event == event)
        values.push_back(field < line.fields.size() ? line.fields[field] : QByteArray());
    return values;
  }
  bool WaitForLogged(const char* event, size_t count, int timeoutMs = 60000) {
    return QTest::qWaitFor([&] { return Logged(event).size() >= count; }, timeoutMs);
  }

  // Waits until the process has published itself and listens.
  bool WaitForInstance(const QByteArray& path) {
    return QTest::qWaitFor(
        [&] {
          const std::vector<QByteArray> published = Logged("instance", 1);
          return std::find(published.begin(), published.end(), path) != published.end();
        },
        60000);
  }

  static QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/')); }

  QTemporaryDir m_root;
  std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(InstanceProcessTest, StartsAtTheSameMomentGiveOneInstanceThatGetsEveryPath) {
  for (const int starts : {2, 20}) {
    SCOPED_TRACE(starts);
    QFile::remove(LogPath());
    std::map<QProcess*, QByteArray> pathOf;
    std::vector<QByteArray> paths;
    for (int i = 0; i < starts; ++i)
      paths.push_back(
          EncryptedFile("n" + QByteArray::number(starts) + "_" + QByteArray::number(i)));
    // All are started before any is waited for.
    for (const QByteArray& path : paths) pathOf[Start(path)] = path;

    auto running = [&] {
      std::vector<QProcess*> alive;
      for (auto& [process, path] : pathOf)
        if (process->state() != QProcess::NotRunning) alive.push_back(process);
      return alive;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return running().size() <= 1; }, kStartsTimeoutMs))
        << running().size() << " still running";
    ASSERT_EQ(running().size(), 1u);
    QProcess* instance = running().front();
    for (auto& [process, path] : pathOf) {
      if (process == instance) continue;
      EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << path.constData();
      EXPECT_EQ(process->exitCode(), 0) << path.constData();  // the running instance took the path
    }

    // Exactly one published itself, the one still running.
    EXPECT_EQ(Logged("instance", 1), std::vector<QByteArray>{pathOf[instance]});
    std::set<QByteArray> expected(paths.begin(), paths.end());
    expected.erase(pathOf[instance]);
    const std::vector<QByteArray> received = Logged("received", 1);
    EXPECT_EQ(std::set<QByteArray>(received.begin(), received.end()), expected);
    EXPECT_EQ(received.size(), expected.size());

    // Each was shown: its folder listed and the file selected.
    ASSERT_TRUE(WaitForLogged("shown", expected.size()));
    std::set<QByteArray> shown;
    for (const LogLine& line : Log()) {
      if (line.event != "shown") continue;
      ASSERT_EQ(line.fields.size(), 4);
      EXPECT_EQ(line.fields[0], "show");
      EXPECT_EQ(line.fields[1], FolderOf(line.fields[3]));
      EXPECT_EQ(line.fields[2], "");  // the plain file beside it was not given
      shown.insert(line.fields[3]);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(instance->state(), QProcess::Running);
    instance->kill();
    instance->waitForFinished(30000);
  }
}

TEST_F(InstanceProcessTest, ADeadInstancesLeftoversDoNotStopTheNextStart) {
  const QByteArray first = EncryptedFile("first");
  QProcess* crashed = Start(first);
  ASSERT_TRUE(WaitForInstance(first));
  crashed->kill();  // SIGKILL: nothing is cleaned up
  ASSERT_TRUE(crashed->waitForFinished(30000));
  ASSERT_TRUE(QFile::exists(SocketPath()));

  // A process that died while it held the start-up lock.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* lock = new QLockFile(LockPath());
    _exit(lock->tryLock(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(LockPath()));

  const QByteArray second = EncryptedFile("second");
  QProcess* next = Start(second);
  ASSERT_TRUE(WaitForInstance(second));
  EXPECT_EQ(next->state(), QProcess::Running);

  // And it is the one that later starts reach.
  const QByteArray third = EncryptedFile("third");
  QProcess* forwarding = Start(third);
  ASSERT_TRUE(forwarding->waitForFinished(kStartsTimeoutMs));
  EXPECT_EQ(forwarding->exitCode(), 0);
  ASSERT_TRUE(WaitForLogged("shown", 1));
  EXPECT_EQ(Logged("shown", 1), std::vector<QByteArray>{FolderOf(third)});
  EXPECT_EQ(Logged("shown", 3), std::vector<QByteArray>{third});
  EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(InstanceProcessTest, GarbageAndHugePayloadsAreIgnoredWithoutHarm) {
  const QByteArray first = EncryptedFile("first");
  QProcess* instance = Start(first);
  ASSERT_TRUE(WaitForInstance(first));

  const std::vector<std::pair<const char*, QByteArray>> payloads = {
      {"garbage", QByteArray("\x00\x01\x02 not a message \xfe\xff", 21) + '\0'},
      {"a path without the message's heading", QByteArray("/etc/passwd") + '\0'},
      {"one MiB", QByteArray(1024 * 1024, 'A') + '\0'},
  };
  for (const auto& [what, payload] : payloads) {
    SCOPED_TRACE(what);
    QLocalSocket client;
    client.connectToServer(SocketPath());
    ASSERT_TRUE(client.waitForConnected(10000));
    client.write(payload);
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          answer += client.readAll();
          return client.state() == QLocalSocket::UnconnectedState;
        },
        60000));
    EXPECT_EQ(answer, QByteArray());
  }
  EXPECT_TRUE(Logged("received").empty());

  // Still running, still listening, and a real start still reaches it.
  EXPECT_EQ(instance->state(), QProcess::Running);
  const QByteArray second = EncryptedFile("second");
  QProcess* forwarding = Start(second);
  ASSERT_TRUE(forwarding->waitForFinished(kStartsTimeoutMs));
  EXPECT_EQ(forwarding->exitCode(), 0);
  ASSERT_TRUE(WaitForLogged("shown", 1));
  EXPECT_EQ(Logged("shown", 3), std::vector<QByteArray>{second});
  EXPECT_EQ(instance->state(), QProcess::Running);
}

TEST_F(InstanceProcessTest, ARelativePathIsTakenFromTheForwardingStartsFolder) {
  const QByteArray first = EncryptedFile("first");
  QProcess* instance = Start(first);
  ASSERT_TRUE(WaitForInstance(first));
  const QByteArray second = EncryptedFile("second");
  QProcess* forwarding = Start("second_txt.lwx", FolderOf(second));
  ASSERT_TRUE(forwarding->waitForFinished(kStartsTimeoutMs));
  EXPECT_EQ(forwarding->exitCode(), 0);
  ASSERT_TRUE(WaitForLogged("shown", 1));
  EXPECT_EQ(Logged("shown", 3), std::vector<QByteArray>{second});
  EXPECT_EQ(instance->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
