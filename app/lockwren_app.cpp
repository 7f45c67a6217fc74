// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lockwren_app.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>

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
//   instance <TAB> operation <TAB> paths...       once published
//   received <TAB> operation <TAB> paths...       a forwarded hand-over taken
//   shown <TAB> operation <TAB> folder <TAB> selected plain files <TAB> selected
//     encrypted files                             a hand-over shown (files
//                                                 blank-separated)
//   starting <TAB> operation                      its operation's dialogs follow
Q_LOGGING_CATEGORY(lcInstance, "lockwren.instance", QtWarningMsg)

void LogInstanceEvent(const QByteArray& line) {
  qCInfo(lcInstance).noquote() << QString::fromUtf8(line);
}

QByteArray Fields(const HandOver& handOver) {
  QByteArray line = OperationWord(handOver.operation);
  for (const QByteArray& path : handOver.paths) line += '\t' + path;
  return line;
}

QByteArray Joined(const std::vector<QByteArray>& paths) {
  QByteArray joined;
  for (const QByteArray& path : paths) joined += (joined.isEmpty() ? "" : " ") + path;
  return joined;
}

}  // namespace

CLockwrenApp::CLockwrenApp() = default;
CLockwrenApp::~CLockwrenApp() {
  // The window outlives the launcher by a moment: it must not reach it then.
  m_services.launcher = nullptr;
  m_services.reportFailure = nullptr;
  m_pLauncher.reset();
}

bool CLockwrenApp::InitInstance(const HandOver& handOver) {
  // Starts wait here while another start is between this point and
  // publishing its window.
  CInstanceChecker guard;
  if (guard.IsAnotherInstanceRunning()) {
    switch (guard.ForwardToRunningInstance(handOver)) {
      case ForwardResult::kDelivered:
        m_nExitCode = kExitHandedOver;
        break;
      case ForwardResult::kTooLarge:
        std::fprintf(stderr,
                     "lockwren: the %zu files given are too many to hand to the running "
                     "window at once (the hand-over would exceed %d bytes); nothing was "
                     "handed over. Give fewer files at a time.\n",
                     handOver.paths.size(), kMaxForwardMessage);
        m_nExitCode = kExitNotHandedOver;
        break;
      case ForwardResult::kNotReached:
        std::fprintf(stderr,
                     "lockwren: the running window did not answer; nothing was handed "
                     "over.\n");
        m_nExitCode = kExitNotHandedOver;
        break;
    }
    return false;
  }
  // The window opens on the first file's folder; the hand-over then
  // selects the files and, with an operation, asks about it.
  const QByteArray commandLine = handOver.paths.empty() ? QByteArray() : handOver.paths.front();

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
    // A hand-over that waited for the operation; after the launcher
    // has finished its own work on the lists.
    if (!frame->OperationRunning() && frame->HasPendingHandOver())
      QTimer::singleShot(0, frame, &CMainFrame::DeliverPendingHandOver);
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

  QObject::connect(frame, &CMainFrame::HandOverShown, frame,
                   [frame](const HandOver& shown, const QByteArray& folder) {
                     LogInstanceEvent("shown\t" + QByteArray(OperationWord(shown.operation)) +
                                      '\t' + folder + '\t' +
                                      Joined(frame->FilesList()->GetSelectedPaths()) + '\t' +
                                      Joined(frame->EncryptedList()->GetSelectedPaths()));
                   });
  QObject::connect(frame, &CMainFrame::HandedOverOperationStarting, frame,
                   [](HandOverOperation operation) {
                     LogInstanceEvent("starting\t" + QByteArray(OperationWord(operation)));
                   });

  // Later starts hand their files to this window from now on. When the
  // socket cannot be set up this instance runs unpublished.
  if (!guard.IsAnotherInstanceRunning()) {
    m_pReceiver = std::make_unique<CForwardReceiver>([frame](const HandOver& received) {
      LogInstanceEvent("received\t" + Fields(received));
      frame->OnHandOver(received);
    });
    if (guard.PublishMainWindow(*m_pReceiver))
      LogInstanceEvent("instance\t" + Fields(handOver));
    else
      m_pReceiver.reset();
  }
  // This start's own files, once the window is up.
  if (!handOver.paths.empty()) frame->OnHandOver(handOver);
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
