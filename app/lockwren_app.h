// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: starts the program, owns the main window and
// handles the commands that belong to the whole application.
#pragma once

#include <QByteArray>
#include <memory>

#include "app/command_line.h"
#include "panes/command_target.h"
#include "panes/pane_services.h"

class QApplication;

namespace operations {
class GuiOperationLauncher;
}

namespace app {

class CForwardReceiver;
class CMainFrame;

class CLockwrenApp : public panes::CommandTarget {
 public:
  CLockwrenApp();
  ~CLockwrenApp() override;

  // Creates and shows the main window, which then takes the hand-over
  // (the files and operation of the command line), unless another
  // instance of this user runs: then the hand-over goes to that one and
  // this start ends. Returns false when the process is to exit (see
  // ExitCode).
  bool InitInstance(const HandOver& handOver);
  // After a start that ended: 0 when the running instance took the
  // hand-over, 1 when it could not be reached or the hand-over was too
  // large (said on standard error).
  int ExitCode() const { return m_nExitCode; }

  bool OnCmdMsg(int id, panes::CmdUI* pUI) override;

  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

 private:
  // Declared first: the window and the launcher use it until they are gone.
  panes::PaneServices m_services;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<operations::GuiOperationLauncher> m_pLauncher;
  std::unique_ptr<CForwardReceiver> m_pReceiver;  // while this instance is published
  int m_nExitCode = 1;
};

}  // namespace app
