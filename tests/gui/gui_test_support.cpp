// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/gui_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <filesystem>
#include <system_error>

#include "engine/operation.h"

namespace guitest {

ScratchFolder::ScratchFolder() : m_path(QFile::encodeName(m_dir.path())) {}

// QTemporaryDir cannot remove names that are not UTF-8; the file system's
// own walk works on their bytes.
ScratchFolder::~ScratchFolder() {
  // Errors are dropped, so a tree that cannot be fully removed does not fail the test at teardown.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(m_path.toStdString()), ignored);
}

// Creates the file or empties an existing one, then writes size 'x' bytes: File("a", 3) holds
// "xxx", and the default size of 0 leaves it empty. A failed open or a short write is only a
// non-fatal expectation, so the path comes back either way and the test goes on.
QByteArray ScratchFolder::File(const QByteArray& name, int size) const {
  const QByteArray path = panes::JoinPath(m_path, name);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0) << path.constData();
  if (fd >= 0) {
    const std::string data(static_cast<std::size_t>(size), 'x');
    EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
  }
  return path;
}

// mkdir fails when the name already exists or its parent is missing; that is reported, but the
// path is still returned.
QByteArray ScratchFolder::Folder(const QByteArray& name) const {
  const QByteArray path = panes::JoinPath(m_path, name);
  EXPECT_EQ(::mkdir(path.constData(), 0755), 0) << path.constData();
  return path;
}

// The target is stored exactly as given, not resolved, so a link may be relative or point at
// nothing.
QByteArray ScratchFolder::Symlink(const QByteArray& name, const QByteArray& target) const {
  const QByteArray path = panes::JoinPath(m_path, name);
  EXPECT_EQ(::symlink(target.constData(), path.constData()), 0);
  return path;
}

// Makes a named pipe, an entry that is neither a file nor a folder.
QByteArray ScratchFolder::Fifo(const QByteArray& name) const {
  const QByteArray path = panes::JoinPath(m_path, name);
  EXPECT_EQ(::mkfifo(path.constData(), 0644), 0);
  return path;
}

class GuiTest::Launcher : public panes::OperationLauncher {
 public:
  explicit Launcher(std::vector<Launch>* log) : m_log(log) {}
  void EncryptSelection(panes::ShellListView& list) override { Record("encrypt", list); }
  void DecryptSelection(panes::ShellListView& list) override { Record("decrypt", list); }
  void HashSelection(panes::ShellListView& list) override { Record("hash", list); }
  void WipeSelection(panes::ShellListView& list, panes::WipeOrigin origin) override {
    Record("wipe", list, origin);
  }
  void WipeBothSelections(panes::ShellListView& list, panes::ShellListView& other,
                          panes::WipeOrigin origin) override {
    Record("wipe", list, origin, &other);
  }

 private:
  // Reads the selection when the call happens. For two lists, the other list's paths follow the
  // first list's, and the entry keeps only the first list's pointer.
  void Record(const char* op, panes::ShellListView& list,
              panes::WipeOrigin origin = panes::WipeOrigin::kWindow,
              panes::ShellListView* other = nullptr) {
    std::vector<QByteArray> paths = list.GetSelectedPaths();
    if (other) {
      const std::vector<QByteArray> more = other->GetSelectedPaths();
      paths.insert(paths.end(), more.begin(), more.end());
    }
    m_log->push_back(Launch{op, &list, paths, origin});
  }
  std::vector<Launch>* m_log;
};

class GuiTest::Shell : public panes::ShellHandler {
 public:
  explicit Shell(std::vector<ShellCall>* log) : m_log(log) {}
  // The late-failure callback is never used and opening always reports success, so tests see only
  // the recorded URL.
  bool Open(const QUrl& url, const LateFailure&) override {
    m_log->push_back({"open", url});
    return true;
  }
  bool ShowProperties(const QUrl& url) override {
    m_log->push_back({"properties", url});
    return true;
  }

 private:
  std::vector<ShellCall>* m_log;
};

GuiTest::GuiTest() = default;
GuiTest::~GuiTest() = default;

// Both settings formats point at a directory of this test's own before anything reads settings, so
// tests never share stored keys. A fixed English locale keeps formatted sizes and numbers
// comparable with literal text.
void GuiTest::SetUp() {
  m_settingsDir = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(m_settingsDir->isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir->path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir->path());
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  m_launcher = std::make_unique<Launcher>(&m_launches);
  m_shell = std::make_unique<Shell>(&m_shellCalls);
  m_services.launcher = m_launcher.get();
  m_services.shell = m_shell.get();
  // Reports are kept in m_failures instead of being shown.
  m_services.reportFailure = [this](const FailureReport& report) { m_failures.push_back(report); };
}

void GuiTest::TearDown() {}

void GuiTest::UseLauncher(panes::OperationLauncher* launcher) {
  // The recorder stays owned by the fixture, so swapping back and forth loses no recorded
  // launches.
  m_services.launcher = launcher ? launcher : m_launcher.get();
}

QStringList GuiTest::StoredKeys() const {
  // Each call opens its own settings object under the same two names, so a value written by Store
  // is what a later Stored or StoredKeys reads.
  QSettings settings(QStringLiteral("Hollowmere"), QStringLiteral("Lockwren"));
  return settings.allKeys();
}

QVariant GuiTest::Stored(const QString& key) const {
  QSettings settings(QStringLiteral("Hollowmere"), QStringLiteral("Lockwren"));
  return settings.value(key);
}

void GuiTest::Store(const QString& key, const QVariant& value) const {
  QSettings settings(QStringLiteral("Hollowmere"), QStringLiteral("Lockwren"));
  settings.setValue(key, value);
}

std::unique_ptr<app::CMainFrame> FrameFixture::Start(const QByteArray& commandLine) {
  // The window gets pointers to the fixture's app and services, so it must not outlive the
  // fixture.
  auto frame = std::make_unique<app::CMainFrame>(commandLine, &m_app, &m_services);
  frame->resize(1000, 700);
  frame->show();
  // Waiting until the window is exposed gives it a real size and layout before the test drives it;
  // a timeout is reported but does not stop the test.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  return frame;
}

std::vector<std::string> Names(const panes::ShellListView& list) {
  std::vector<std::string> names;
  for (int row = 0; row < list.GetItemCount(); ++row)
    names.push_back(list.Model()->Entry(row).name.toStdString());
  return names;
}

}  // namespace guitest

int main(int argc, char** argv) {
  // Runs without a display unless the caller picked a platform; the application object must exist
  // before any test builds widgets.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
