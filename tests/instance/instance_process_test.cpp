// SPDX-License-Identifier: GPL-3.0-or-later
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
    return StartWith({QFile::decodeName(path)}, workingFolder);
  }
  // ownOutput: standard output and error are kept for the test to read
  // instead of going to the log.
  QProcess* StartWith(const QStringList& arguments, const QByteArray& workingFolder = {},
                      bool ownOutput = false) {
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
    if (!ownOutput) {
      process->setStandardErrorFile(LogPath(), QIODevice::Append);
      process->setStandardOutputFile(QProcess::nullDevice());
    }
    process->start(LOCKWREN_APP, arguments);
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
  // The first line of an event; an empty one when there is none.
  LogLine LineOf(const char* event) const {
    for (const LogLine& line : Log())
      if (line.event == event) return line;
    return {};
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

    // Each was shown, the instance's own too: its folder listed and the file selected.
    ASSERT_TRUE(WaitForLogged("shown", paths.size()));
    std::set<QByteArray> shown;
    for (const LogLine& line : Log()) {
      if (line.event != "shown") continue;
      ASSERT_EQ(line.fields.size(), 4);
      EXPECT_EQ(line.fields[0], "show");
      EXPECT_EQ(line.fields[1], FolderOf(line.fields[3]));
      EXPECT_EQ(line.fields[2], "");  // the plain file beside it was not given
      shown.insert(line.fields[3]);
    }
    EXPECT_EQ(shown, std::set<QByteArray>(paths.begin(), paths.end()));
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
  ASSERT_TRUE(WaitForLogged("shown", 2));
  // The killed instance had shown its own file too.
  ASSERT_TRUE(WaitForLogged("shown", 3));
  EXPECT_EQ(Logged("shown", 1),
            (std::vector<QByteArray>{FolderOf(first), FolderOf(second), FolderOf(third)}));
  EXPECT_EQ(Logged("shown", 3), (std::vector<QByteArray>{first, second, third}));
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
  ASSERT_TRUE(WaitForLogged("shown", 2));
  EXPECT_EQ(Logged("shown", 3), (std::vector<QByteArray>{first, second}));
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
  ASSERT_TRUE(WaitForLogged("shown", 2));
  EXPECT_EQ(Logged("shown", 3), (std::vector<QByteArray>{first, second}));
  EXPECT_EQ(instance->state(), QProcess::Running);
}

// The command line, each switch with files of one folder and of two, once
// as the first start and once handed to a running window: what is shown,
// which operation is started, and that nothing happens to a file meanwhile
// (the operation's dialog waits for an answer that never comes).
TEST_F(InstanceProcessTest, EachSwitchWithFilesOfOneAndTwoFoldersRunningOrNot) {
  const QString files = m_root.path() + "/files";
  ASSERT_TRUE(QDir(files).mkpath("one") && QDir(files).mkpath("two"));
  for (const char* name : {"one/a.txt", "one/b_txt.lwx", "two/c.txt", "two/d.txt"}) {
    QFile file(files + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("contents");
  }
  const QByteArray one = QFile::encodeName(files) + "/one";
  const QByteArray two = QFile::encodeName(files) + "/two";
  struct Case {
    const char* option;  // empty: none
    bool twoFolders;
    const char* started;  // the operation started, or empty
  };
  const std::vector<Case> cases = {
      {"", false, ""},
      {"", true, ""},
      {"--encrypt", false, "encrypt"},
      {"--encrypt", true, "encrypt"},
      {"--decrypt", false, "decrypt"},
      {"--decrypt", true, ""},  // nothing to decrypt
      {"--hash", false, ""},    // two files selected: one is hashed at a time
      {"--hash", true, "hash"},
      {"--wipe", false, "wipe"},
      {"--wipe", true, "wipe"},
  };
  for (const bool running : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(running ? "running, " : "first start, ") + c.option +
                   (c.twoFolders ? " two folders" : " one folder"));
      QFile::remove(LogPath());
      // Relative paths, from the folder of the files.
      QStringList arguments;
      if (*c.option) arguments << c.option;
      arguments << "one/a.txt" << (c.twoFolders ? "two/c.txt" : "one/b_txt.lwx");
      const QByteArray word = *c.option ? QByteArray(c.option + 2) : QByteArray("show");
      const QByteArray second = c.twoFolders ? two + "/c.txt" : one + "/b_txt.lwx";
      const QByteArray handedOver = word + '\t' + one + "/a.txt\t" + second;

      QProcess* instance = nullptr;
      if (running) {
        instance = StartWith({}, QFile::encodeName(files));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Logged("instance").empty(); }, 60000));
        QProcess* forwarding = StartWith(arguments, QFile::encodeName(files));
        ASSERT_TRUE(forwarding->waitForFinished(kStartsTimeoutMs));
        EXPECT_EQ(forwarding->exitCode(), 0);
        ASSERT_TRUE(WaitForLogged("received", 1));
        EXPECT_EQ(LineOf("received").fields.join('\t'), handedOver);
      } else {
        instance = StartWith(arguments, QFile::encodeName(files));
        ASSERT_TRUE(WaitForLogged("instance", 1));
        EXPECT_EQ(LineOf("instance").fields.join('\t'), handedOver);
      }
      ASSERT_TRUE(WaitForLogged("shown", 1));
      const std::vector<QByteArray> shown = {Logged("shown", 0)[0], Logged("shown", 1)[0],
                                             Logged("shown", 2)[0], Logged("shown", 3)[0]};
      const std::vector<QByteArray> expected = {word, one, one + "/a.txt",
                                                c.twoFolders ? "" : one + "/b_txt.lwx"};
      EXPECT_EQ(shown, expected);
      if (*c.started) {
        ASSERT_TRUE(WaitForLogged("starting", 1));
        EXPECT_EQ(Logged("starting"), std::vector<QByteArray>{c.started});
      } else {
        // A later navigation is shown only after the window has dealt with
        // this hand-over: no operation was started by then.
        QProcess* later = StartWith({"two/d.txt"}, QFile::encodeName(files));
        ASSERT_TRUE(later->waitForFinished(kStartsTimeoutMs));
        ASSERT_TRUE(WaitForLogged("shown", 2));
        EXPECT_TRUE(Logged("starting").empty());
      }
      // Whatever was started waits in its dialog: every file is as it was.
      const QStringList expectedFiles = {"a.txt", "b_txt.lwx"};
      EXPECT_EQ(QDir(files + "/one").entryList(QDir::Files, QDir::Name), expectedFiles);
      EXPECT_EQ(QDir(files + "/two").entryList(QDir::Files, QDir::Name),
                QStringList({"c.txt", "d.txt"}));
      EXPECT_EQ(instance->state(), QProcess::Running);
      instance->kill();
      instance->waitForFinished(30000);
    }
  }
}

TEST_F(InstanceProcessTest, AHandOverOverTheLimitIsRefusedInTheSecondStartsTerminal) {
  QProcess* instance = StartWith({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Logged("instance").empty(); }, 60000));
  // 300 files with names of 240 bytes: more than 64 KiB of paths.
  const QString folder = m_root.path() + "/files/many";
  ASSERT_TRUE(QDir().mkpath(folder));
  QStringList arguments = {"--wipe"};
  for (int i = 0; i < 300; ++i) {
    const QString name = QString::number(i).rightJustified(240, 'n');
    ASSERT_TRUE(QFile(folder + "/" + name).open(QIODevice::WriteOnly));
    arguments << folder + "/" + name;
  }
  QProcess* forwarding = StartWith(arguments, {}, true);
  ASSERT_TRUE(forwarding->waitForFinished(kStartsTimeoutMs));
  EXPECT_EQ(forwarding->exitCode(), 1);
  const QByteArray error = forwarding->readAllStandardError();
  EXPECT_TRUE(
      error.startsWith("lockwren: the 300 files given are too many to hand to the "
                       "running window at once"))
      << error.constData();
  EXPECT_TRUE(forwarding->readAllStandardOutput().isEmpty());
  // The window got nothing, not some of them, and still takes what fits.
  QProcess* fewer = StartWith(arguments.mid(0, 101));
  ASSERT_TRUE(fewer->waitForFinished(kStartsTimeoutMs));
  EXPECT_EQ(fewer->exitCode(), 0);
  ASSERT_TRUE(WaitForLogged("received", 1));
  const std::vector<LogLine> log = Log();
  const auto received = std::find_if(log.begin(), log.end(),
                                     [](const LogLine& line) { return line.event == "received"; });
  ASSERT_NE(received, log.end());
  EXPECT_EQ(received->fields.size(), 101);  // the operation and 100 paths
  EXPECT_EQ(Logged("received").size(), 1u);
  EXPECT_EQ(instance->state(), QProcess::Running);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 300);
}

// --help, --version and mistakes are answered without a window, without a
// display and without asking a running instance.
TEST_F(InstanceProcessTest, HelpVersionAndUnknownOptionsNeedNoWindow) {
  struct Case {
    QStringList arguments;
    int exitCode;
    const char* out;  // the start of standard output
    const char* err;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: lockwren [--encrypt | --decrypt | --hash | --wipe] [FILE...]\n", ""},
      {{"--encrypt", "x", "--version"}, 0, "lockwren (Lockwren) ", ""},
      {{"--frobnicate", "a.txt"}, 2, "", "lockwren: unknown option '--frobnicate'\nUsage: "},
      {{"--encrypt", "--wipe"}, 2, "", "lockwren: --encrypt and --wipe cannot be given together\n"},
      {{"-v"}, 2, "", "lockwren: unknown option '-v'\nUsage: "},
      {{"a.txt", "-x", "b.txt"}, 2, "", "lockwren: unknown option '-x'\nUsage: "},
      {{"--wipe=all", "a.txt"}, 2, "", "lockwren: unexpected value after '--wipe'\nUsage: "},
      {{"a.txt", "-platform"}, 2, "", "lockwren: missing value after '-platform'\nUsage: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", RuntimeFolder());
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");  // would fail at once if a window were made
    process.setProcessEnvironment(env);
    process.start(LOCKWREN_APP, c.arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(out.startsWith(c.out) && (*c.out || out.isEmpty())) << out.constData();
    EXPECT_TRUE(err.startsWith(c.err) && (*c.err || err.isEmpty())) << err.constData();
  }
  // No start-up lock was taken and no socket made.
  EXPECT_TRUE(QDir(RuntimeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Qt's own options reach Qt, in either spelling, and nothing else does:
// arguments after "--" named like them are files. The start is told to use
// a display that does not exist, so it runs only when "--platform=" was
// handed on, and ends at once when Qt is given "-platform -reverse" too.
TEST_F(InstanceProcessTest, QtsOptionsReachQtAndFilesAfterTheEndOfOptionsStayFiles) {
  const QString folder = m_root.path() + "/files/dashes";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"-platform", "-reverse", "a.txt"})
    ASSERT_TRUE(QFile(folder + "/" + name).open(QIODevice::WriteOnly));
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", RuntimeFolder());
  env.insert("XDG_CONFIG_HOME", m_root.path() + "/config");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("LC_ALL", "C.UTF-8");
  env.insert("QT_LOGGING_RULES", "lockwren.instance.info=true");
  env.insert("QT_MESSAGE_PATTERN", "%{message}");
  process->setProcessEnvironment(env);
  process->setStandardErrorFile(LogPath(), QIODevice::Append);
  process->start(LOCKWREN_APP, {"-style", "fusion", "a.txt", "--platform=offscreen", "-reverse",
                                "--", "-platform", "-reverse"});
  QProcess* instance = process.get();
  m_processes.push_back(std::move(process));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !Logged("instance").empty() || instance->state() == QProcess::NotRunning; },
      60000));
  ASSERT_EQ(instance->state(), QProcess::Running) << instance->exitCode();
  const QByteArray dashes = QFile::encodeName(folder);
  EXPECT_EQ(LineOf("instance").fields.join('\t'),
            "show\t" + dashes + "/a.txt\t" + dashes + "/-platform\t" + dashes + "/-reverse");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
