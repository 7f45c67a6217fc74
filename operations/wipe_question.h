// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before files are wiped: which files, what will happen
// to them in the current wipe mode, and whether overwriting can reach their
// old contents at all. Cancel is the default answer.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "panes/operation_launcher.h"

class QWidget;

namespace operations {

class TaskDialog;

// The button that answers "yes, wipe them".
constexpr int kWipeButton = 100;

struct WipeQuestion {
  std::vector<QByteArray> paths;  // the files to wipe, in list order; not empty
  int passes = 3;                 // the wipe mode
  // Why overwriting cannot reach the old blocks of some of them; empty when
  // it reaches them all.
  QString copyOnWriteWarning;
  // A wipe handed over from outside is always asked about and offers no
  // "Do not ask again".
  panes::WipeOrigin origin = panes::WipeOrigin::kWindow;
};

// Fills a task dialog with the question.
void SetupWipeQuestion(TaskDialog& dialog, const WipeQuestion& question);

// True when the files may be wiped: the user chose Wipe, or chose earlier
// not to be asked again about wipes started from the window. Ticking "Do
// not ask again" takes effect only with Wipe.
bool ConfirmWipe(QWidget* owner, const WipeQuestion& question);

}  // namespace operations
