#include "app/lockwren_app.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>

#include "app/about_dlg.h"
#include "app/instance_guard.h"
#include "app/main_frame.h"
#include "operations/launcher.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"
#include "settings/profile.h"

namespace app {
namespace {

// What the single instance does, one line per event, when this category is
// turned on (QT_LOGGING_RULES="lockwren.instance.info=true"):
//   instance <TAB> own path          once published
//   received <TAB> path              a forwarded path taken
//   shown <TAB> path <TAB> folder <TAB> selected entries   a forwarded path shown
Q_LOGGING_CATEGORY(lcInstance, "lockwren.instance", QtWarningMsg)

void LogInstanceEvent(const QByteArray& line) {
  qCInfo(lcInstance).noquote() << QString::fromUtf8(line);
}

}  // namespace

CLockwrenApp::CLockwrenApp() = default;
CLockwrenApp::~CLockwrenApp() {
  // The window outlives the launcher by a moment: it must not reach it then.
  m_services.launcher = nullptr;
  m_services.reportFailure = nullptr;
  m_pLauncher.reset();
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
  // Starts wait here while another start is between this point and
  // publishing its window.
  CInstanceChecker guard;
  if (guard.IsAnotherInstanceRunning()) {
    m_nExitCode = guard.ForwardToRunningInstance(AbsoluteForwardPath(commandLine)) ? 0 : 1;
    return false;
  }

  settings::SetSettingsIdentity();
  QApplication::setWindowIcon(res::AppIcon());
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  m_pMainFrame = std::make_unique<CMainFrame>(commandLine, this, &m_services);
  CMainFrame* frame = m_pMainFrame.get();
  operations::OperationHost host;
  host.setInformation = [frame](const QString& text) { frame->SetInformation(text); };
  host.otherList = [frame](panes::ShellListView* list) -> panes::ShellListView* {
    if (list == frame->FilesList()) return frame->EncryptedList();
    return frame->FilesList();
  };
  host.busyChanged = [frame] {
    frame->UpdateCommandUI();
    frame->OnOperationEnded();
    // A forwarded path that waited for the operation; after the launcher
    // has finished its own work on the lists.
    if (!frame->OperationRunning() && frame->HasPendingPath())
      QTimer::singleShot(0, frame, &CMainFrame::DeliverPendingPath);
  };
  host.wipingPasses = [frame] { return frame->WipingPasses(); };
  m_pLauncher = std::make_unique<operations::GuiOperationLauncher>(std::move(host), frame);
  m_services.launcher = m_pLauncher.get();
  m_services.reportFailure = m_pLauncher->Presenter();
  const bool maximized = m_pMainFrame->RestorePlacement();
  if (maximized)
    m_pMainFrame->showMaximized();
  else
    m_pMainFrame->show();

  // Later starts hand their path to this window from now on. When the
  // socket cannot be set up this instance runs unpublished.
  if (!guard.IsAnotherInstanceRunning()) {
    m_pReceiver = std::make_unique<CForwardReceiver>([frame](const QByteArray& path) {
      LogInstanceEvent("received\t" + path);
      frame->OnForwardedPath(path);
    });
    if (guard.PublishMainWindow(*m_pReceiver))
      LogInstanceEvent("instance\t" + commandLine);
    else
      m_pReceiver.reset();
  }
  QObject::connect(frame, &CMainFrame::ForwardedPathShown, frame, [frame](const QByteArray& path) {
    QByteArray selected;
    for (const QByteArray& entry : frame->EncryptedList()->GetSelectedPaths())
      selected += entry + ' ';
    LogInstanceEvent("shown\t" + path + '\t' + frame->EncryptedList()->CurrentFolder() + '\t' +
                     selected.trimmed());
  });
  m_nExitCode = 0;
  return true;
}

bool CLockwrenApp::OnCmdMsg(int id, panes::CmdUI* pUI) {
  if (id != cmd::ID_APP_ABOUT) return false;
  if (!pUI) {
    CAboutDlg about(&m_services, m_pMainFrame.get());
    about.exec();
  }
  return true;
}

}  // namespace app
