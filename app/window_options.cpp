// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "panes/shell_execute.h"
#include "panes/shell_list_view.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "settings/profile.h"

namespace app {

bool WindowOptionCommand(int id, panes::CmdUI* pUI,
                         const std::vector<panes::ShellListView*>& lists) {
  switch (id) {
    case cmd::ID_VIEW_HIDDEN_FILES: {
      const bool shown = !lists.empty() && lists.front()->ShowsHidden();
      if (pUI) {
        pUI->check = shown ? panes::CmdUI::kChecked : panes::CmdUI::kNone;
        return true;
      }
      for (panes::ShellListView* list : lists) list->SetShowHidden(!shown);
      // Read again at once with the new choice; one reading for both lists.
      if (!lists.empty() && lists.front()->HasFolder()) {
        const QByteArray folder = lists.front()->CurrentFolder();
        std::vector<bool> old;
        for (panes::ShellListView* list : lists) {
          old.push_back(list->NoNotify());
          list->SetNoNotify(true);
        }
        panes::ShellListView::DisplayFolderIn(lists, folder);
        for (std::size_t i = 0; i < lists.size(); ++i) lists[i]->SetNoNotify(old[i]);
      }
      return true;
    }
    case cmd::ID_OPTION_CONFIRM_WIPE:
      if (pUI)
        pUI->check = settings::ReadConfirmWipe() ? panes::CmdUI::kChecked : panes::CmdUI::kNone;
      else
        settings::WriteConfirmWipe(!settings::ReadConfirmWipe());
      return true;
    default:
      return false;
  }
}

QStringList ManualCandidates(const QString& applicationDir, const QString& dataDir) {
  const QStringList places = {
      // A build run from its tree: build/app/lockwren.
      applicationDir + QStringLiteral("/../../README.md"),
      dataDir + QStringLiteral("/doc/lockwren/README.md"),
      dataDir + QStringLiteral("/doc/lockwren/README.html"),
  };
  QStringList found;
  for (const QString& place : places)
    if (QFileInfo(place).isFile()) found << QDir::cleanPath(place);
  return found;
}

void OpenManual(const panes::PaneServices* services, QWidget* window) {
  const QString appDir = QCoreApplication::applicationDirPath();
  const QString dataDir = QDir::cleanPath(appDir + QStringLiteral("/../share"));
  const QStringList found = ManualCandidates(appDir, dataDir);
  if (!found.isEmpty()) {
    QUrl url = QUrl::fromLocalFile(found.front());
    if (found.front().endsWith(QLatin1String(".html")))
      url.setFragment(QStringLiteral("the-window"));
    panes::ShellExecuteVerb(services, window, "open", url);
    return;
  }
  // The manual page, for a help viewer that reads man: addresses.
  const QString manPage = dataDir + QStringLiteral("/man/man1/lockwren.1");
  for (const QString& page : {manPage, manPage + QStringLiteral(".gz")}) {
    if (QFileInfo(page).isFile()) {
      panes::ShellExecuteVerb(services, window, "open", QUrl(QStringLiteral("man:lockwren(1)")));
      return;
    }
  }
  QMessageBox::information(
      window, res::DocumentField(0),
      res::LoadString(res::IDS_HELP_UNAVAILABLE)
          .arg(QStringList{dataDir + QStringLiteral("/doc/lockwren"), manPage}.join(
              QStringLiteral(", "))));
}

}  // namespace app
