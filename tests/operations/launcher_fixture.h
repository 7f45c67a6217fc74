// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher over the window's two lists of a scratch folder, as the
// window sets it up, with the real engine; a dialog left open fails the
// test instead of hanging it.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modal_answers.h"
#include "operations/launcher.h"
#include "operations/password_dlg.h"
#include "operations/task_dialog.h"
#include "panes/shell_list_ctrls.h"
#include "tests/gui/eventually.h"
#include "tests/gui/gui_test_support.h"

namespace optest {

// Public, so that the cases of a table can prepare their files.
class LauncherFixture : public guitest::GuiTest {
 public:
  void SetUp() override {
    GuiTest::SetUp();
    m_window.resize(600, 400);
    m_files = new panes::CShellListCtrlFiles(&m_window);
    m_encrypted = new panes::CShellListCtrlEncryptedFiles(&m_window);
    operations::OperationHost host;
    host.setInformation = [this](const QString& text) { m_information.push_back(text); };
    host.otherList = [this](panes::ShellListView* list) -> panes::ShellListView* {
      return list == m_files ? static_cast<panes::ShellListView*>(m_encrypted) : m_files;
    };
    host.wipingPasses = [this] { return m_wipingPasses; };
    m_launcher = std::make_unique<operations::GuiOperationLauncher>(host, &m_window);
    m_launcher->SetWorkerPause(0);
    UseLauncher(m_launcher.get());
    m_files->SetServices(&m_services);
    m_encrypted->SetServices(&m_services);
    m_window.show();
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(30000);
    QObject::connect(&m_watchdog, &QTimer::timeout, [] {
      ADD_FAILURE() << "a dialog was left open";
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->done(operations::IDCANCEL);
    });
    m_watchdog.start();
  }

  void TearDown() override {
    ASSERT_EVENTUALLY(!m_launcher->IsBusy(), 10000);
    UseLauncher(nullptr);
    m_launcher.reset();
    GuiTest::TearDown();
  }

  void Show() {
    ASSERT_EQ(m_files->DisplayFolder(m_folder.Path()), 0);
    ASSERT_EQ(m_encrypted->DisplayFolder(m_folder.Path()), 0);
  }

  void Select(panes::ShellListView* list, const std::vector<QByteArray>& names) {
    list->SelectNone();
    for (int row = 0; row < list->GetItemCount(); ++row)
      for (const auto& name : names)
        if (list->Model()->Entry(row).name == name) list->SetSelected(row, true);
    ASSERT_EQ(list->GetSelectedCount(), static_cast<int>(names.size()));
  }

  void SelectAll(panes::ShellListView* list) {
    list->SelectNone();
    for (int row = 0; row < list->GetItemCount(); ++row) list->SetSelected(row, true);
  }

  QByteArray PathOf(const QByteArray& name) const { return m_folder.Path() + "/" + name; }
  bool Exists(const QByteArray& name) const { return QFile::exists(PathOf(name)); }

  void WriteFile(const QByteArray& name, const std::string& content) const {
    std::ofstream(PathOf(name).toStdString(), std::ios::binary) << content;
  }

  // Types the password (twice when asked to confirm it) and says OK.
  static ModalAnswers::Handler TypePassword(const QString& password) {
    return [password](QWidget* widget) {
      auto* dialog = qobject_cast<operations::CPasswordDlg*>(widget);
      if (!dialog) return false;
      dialog->PasswordEdit()->setText(password);
      if (dialog->VerifyEdit()->isEnabled()) dialog->VerifyEdit()->setText(password);
      dialog->accept();
      return true;
    };
  }

  guitest::ScratchFolder m_folder;
  QWidget m_window;
  panes::CShellListCtrlFiles* m_files = nullptr;
  panes::CShellListCtrlEncryptedFiles* m_encrypted = nullptr;
  std::unique_ptr<operations::GuiOperationLauncher> m_launcher;
  std::vector<QString> m_information;  // what the status bar was given
  int m_wipingPasses = 3;
  QTimer m_watchdog;
};

}  // namespace optest
