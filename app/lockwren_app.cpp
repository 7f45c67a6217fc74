#include "app/lockwren_app.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include "app/about_dlg.h"
#include "app/instance_guard.h"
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
namespace {

// Tests of the single instance run real processes; with this variable set
// the program appends one line per event to the file it names:
//   instance <TAB> own path          once published
//   received <TAB> path              a forwarded path taken
//   shown <TAB> path <TAB> folder <TAB> selected entries   a forwarded path shown
void TestLog(const QByteArray& line) {
  static const QByteArray file = qgetenv("LOCKWREN_TEST_FORWARD_LOG");
  if (file.isEmpty()) return;
  QFile log(QFile::decodeName(file));
  if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(line + '\n');
}

}  // namespace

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
  // Starts wait here while another start is between this point and
  // publishing its window.
  CInstanceChecker guard;
  if (guard.IsAnotherInstanceRunning()) {
    m_nExitCode = guard.ForwardToRunningInstance(AbsoluteForwardPath(commandLine)) ? 0 : 1;
    return false;
  }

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
  host.busyChanged = [frame] {
    frame->UpdateCommandUI();
    frame->OnOperationEnded();
    // A forwarded path that waited for the operation; after the launcher
    // has finished its own work on the lists.
    if (!panes::OperationRunning() && frame->HasPendingPath())
      QTimer::singleShot(0, frame, &CMainFrame::DeliverPendingPath);
  };
  m_pLauncher = std::make_unique<operations::GuiOperationLauncher>(std::move(host));
  panes::SetOperationLauncher(m_pLauncher.get());
  const bool maximized = m_pMainFrame->RestorePlacement();
  if (maximized)
    m_pMainFrame->showMaximized();
  else
    m_pMainFrame->show();

  // Later starts hand their path to this window from now on. When the
  // socket cannot be set up this instance runs unpublished.
  if (!guard.IsAnotherInstanceRunning()) {
    m_pReceiver = std::make_unique<CForwardReceiver>([frame](const QByteArray& path) {
      TestLog("received\t" + path);
      frame->OnForwardedPath(path);
    });
    if (guard.PublishMainWindow(*m_pReceiver))
      TestLog("instance\t" + commandLine);
    else
      m_pReceiver.reset();
  }
  QObject::connect(frame, &CMainFrame::ForwardedPathShown, frame, [frame](const QByteArray& path) {
    QByteArray selected;
    for (const QByteArray& entry : frame->EncryptedList()->GetSelectedPaths()) selected += entry + ' ';
    TestLog("shown\t" + path + '\t' + frame->EncryptedList()->CurrentFolder() + '\t' + selected.trimmed());
  });
  m_nExitCode = 0;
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
