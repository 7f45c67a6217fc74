#include "app/lockwren_app.h"

#include <QApplication>
#include <QIcon>

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "panes/profile.h"
#include "engine/failure.h"
#include "operations/error_dialog.h"
#include "operations/launcher.h"
#include "panes/operation_launcher.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"

namespace app {

CLockwrenApp::CLockwrenApp() = default;
CLockwrenApp::~CLockwrenApp() {
  panes::SetOperationLauncher(nullptr);
  SetFailurePresenter(nullptr);
}

QByteArray CLockwrenApp::CommandLinePath(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--") return i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
    if (!arg.isEmpty()) return arg;
  }
  return {};
}

bool CLockwrenApp::InitInstance(const QByteArray& commandLine) {
  panes::SetSettingsIdentity();
  QApplication::setWindowIcon(res::AppIcon());
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  m_pMainFrame = std::make_unique<CMainFrame>(commandLine, this);
  operations::InstallFailurePresenter(m_pMainFrame.get());
  CMainFrame* frame = m_pMainFrame.get();
  operations::OperationHost host;
  host.setInformation = [frame](const QString& text) { frame->SetInformation(text); };
  host.otherList = [frame](panes::ShellListView* list) -> panes::ShellListView* {
    if (list == frame->FilesList()) return frame->EncryptedList();
    return frame->FilesList();
  };
  host.busyChanged = [frame] { frame->UpdateCommandUI(); };
  m_pLauncher = std::make_unique<operations::GuiOperationLauncher>(std::move(host));
  panes::SetOperationLauncher(m_pLauncher.get());
  const bool maximized = m_pMainFrame->RestorePlacement();
  if (maximized)
    m_pMainFrame->showMaximized();
  else
    m_pMainFrame->show();
  return true;
}

bool CLockwrenApp::OnCmdMsg(int id, panes::CmdUI* pUI) {
  if (id != cmd::ID_APP_ABOUT) return false;
  if (!pUI) {
    CAboutDlg about(m_pMainFrame.get());
    about.exec();
  }
  return true;
}

}  // namespace app
