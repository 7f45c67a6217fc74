// The application object: starts the program, owns the main window and
// handles the commands that belong to the whole application.
#pragma once

#include <QByteArray>
#include <memory>

#include "panes/command_target.h"

class QApplication;

namespace operations {
class GuiOperationLauncher;
}

namespace app {

class CMainFrame;

class CLockwrenApp : public panes::CommandTarget {
 public:
  CLockwrenApp();
  ~CLockwrenApp() override;

  // Creates and shows the main window. commandLine: the path the program
  // was started with, if any.
  bool InitInstance(const QByteArray& commandLine);

  bool OnCmdMsg(int id, panes::CmdUI* pUI) override;

  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

  // The path argument of a command line, as raw bytes: the first argument
  // after the program's own name, if any.
  static QByteArray CommandLinePath(int argc, char** argv);

 private:
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<operations::GuiOperationLauncher> m_pLauncher;
};

}  // namespace app
