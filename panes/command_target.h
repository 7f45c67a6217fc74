// SPDX-License-Identifier: GPL-3.0-or-later
// Commands travel by number from the ribbon, the menus and the accelerators
// to whatever handles them. Each handler also has an update rule that says
// whether the command is enabled and whether its item carries a mark.
#pragma once

namespace panes {

struct CmdUI {
  enum Check { kNone, kChecked, kRadio };
  bool enabled = true;
  Check check = kNone;
  int image = -2;  // the ribbon element's small image; -2 leaves it as it is
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // With pUI null the command is carried out; otherwise its update rule
  // fills pUI. Returns false when this target does not handle the command.
  virtual bool OnCmdMsg(int id, CmdUI* pUI) = 0;
};

}  // namespace panes
