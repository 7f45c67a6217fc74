// Helpers shared by the GUI suites: a private settings location and a
// scratch folder per test, and recorders for what the lists hand on.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "engine/failure.h"
#include "panes/operation_launcher.h"
#include "panes/shell_execute.h"
#include "panes/shell_list_view.h"

namespace guitest {

// A folder under a fresh temporary directory, with byte-exact names.
class ScratchFolder {
 public:
  ScratchFolder();
  QByteArray Path() const { return m_path; }
  QByteArray File(const QByteArray& name, int size = 0) const;
  QByteArray Folder(const QByteArray& name) const;
  QByteArray Symlink(const QByteArray& name, const QByteArray& target) const;
  QByteArray Fifo(const QByteArray& name) const;

 private:
  QTemporaryDir m_dir;
  QByteArray m_path;
};

// Every test gets settings of its own, an empty launcher and shell record,
// and failure reports collected instead of shown.
class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  ~GuiTest() override;
  void SetUp() override;
  void TearDown() override;

  // The settings file's keys as they are now.
  QStringList StoredKeys() const;
  QVariant Stored(const QString& key) const;
  void Store(const QString& key, const QVariant& value) const;

  struct Launch {
    std::string operation;
    panes::ShellListView* list;
    std::vector<QByteArray> paths;
  };
  struct ShellCall {
    std::string verb;
    QUrl url;
  };
  std::vector<Launch> m_launches;
  std::vector<ShellCall> m_shellCalls;
  std::vector<FailureReport> m_failures;

 private:
  class Launcher;
  class Shell;
  std::unique_ptr<QTemporaryDir> m_settingsDir;
  std::unique_ptr<Launcher> m_launcher;
  std::unique_ptr<Shell> m_shell;
};

// Names listed by a list, in list order.
std::vector<std::string> Names(const panes::ShellListView& list);

}  // namespace guitest
