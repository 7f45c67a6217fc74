// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own options in the ribbon: whether hidden files are listed
// and whether the Wipe command asks first; and where Help leads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "panes/command_target.h"

class QWidget;

namespace panes {
class ShellListView;
struct PaneServices;
}  // namespace panes

namespace app {

// Handles ID_VIEW_HIDDEN_FILES (for the lists given) and
// ID_OPTION_CONFIRM_WIPE; false for any other command.
bool WindowOptionCommand(int id, panes::CmdUI* pUI,
                         const std::vector<panes::ShellListView*>& lists);

// Where the manual may be, best first: the README beside a build of the
// program, then the installed copies. Only existing files are returned.
QStringList ManualCandidates(const QString& applicationDir, const QString& dataDir);

// Opens the manual at its section on the window, or, when there is none on
// this system, says so and where it looked.
void OpenManual(const panes::PaneServices* services, QWidget* window);

}  // namespace app
