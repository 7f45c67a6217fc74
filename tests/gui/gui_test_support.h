// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "app/lockwren_app.h"
#include "app/main_frame.h"
#include "engine/failure.h"
#include "panes/operation_launcher.h"
#include "panes/pane_services.h"
#include "panes/shell_execute.h"
#include "panes/shell_list_view.h"

namespace guitest {

// A folder under a fresh temporary directory, with byte-exact names.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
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
    panes::WipeOrigin origin = panes::WipeOrigin::kWindow;
  };
  struct ShellCall {
    std::string verb;
    QUrl url;
  };
  std::vector<Launch> m_launches;
  std::vector<ShellCall> m_shellCalls;
  std::vector<FailureReport> m_failures;
  // What lists and windows made by the tests hand their operations, desktop
  // calls and failures to: recorders of the three lists above.
  panes::PaneServices m_services;
  // Puts another launcher in the recorder's place; null puts the recorder back.
  void UseLauncher(panes::OperationLauncher* launcher);

 private:
  class Launcher;
  class Shell;
  std::unique_ptr<QTemporaryDir> m_settingsDir;
  std::unique_ptr<Launcher> m_launcher;
  std::unique_ptr<Shell> m_shell;
};

// A test that opens main windows.
class FrameFixture : public GuiTest {
 protected:
  // A main window started with a command line, shown at 1000 x 700.
  std::unique_ptr<app::CMainFrame> Start(const QByteArray& commandLine = {});
  app::CLockwrenApp m_app;
};

// A launcher that reports an operation running until told otherwise, and
// counts the operations it is asked for and the requests to cancel.
class BusyLauncher : public panes::OperationLauncher {
 public:
  void EncryptSelection(panes::ShellListView&) override { ++launches; }
  void DecryptSelection(panes::ShellListView&) override { ++launches; }
  void HashSelection(panes::ShellListView&) override { ++launches; }
  void WipeSelection(panes::ShellListView&, panes::WipeOrigin) override { ++launches; }
  void WipeBothSelections(panes::ShellListView&, panes::ShellListView&,
                          panes::WipeOrigin) override {
    ++launches;
  }
  bool IsBusy() const override { return busy; }
  void CancelOperation() override { cancelled = true; }
  bool busy = true;
  int launches = 0;
  bool cancelled = false;
};

// Names listed by a list, in list order.
std::vector<std::string> Names(const panes::ShellListView& list);

}  // namespace guitest
