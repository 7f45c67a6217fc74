#include "app/lockwren_app.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "panes/profile.h"
#include "engine/failure.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"

namespace app {

CLockwrenApp::CLockwrenApp() = default;
CLockwrenApp::~CLockwrenApp() = default;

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
  // Until the operations layer shows its own error dialog, failures appear
  // in a plain message box.
  SetFailurePresenter([](const FailureReport& report) {
    QMessageBox box(QMessageBox::Critical, res::LoadString(res::AFX_IDS_APP_TITLE),
                    QString::fromStdString(report.function) + QStringLiteral(" failed."), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(QString::fromStdString(report.text));
    box.exec();
  });

  m_pMainFrame = std::make_unique<CMainFrame>(commandLine, this);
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
