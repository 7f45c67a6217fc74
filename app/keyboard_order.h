// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard goes in the main window: it starts in the file list,
// and Tab runs through the folder tree, the file list, the encrypted files
// list and then the ribbon's controls. Buttons that only switch a bar's
// page are left to the mouse.
#pragma once

namespace app {

class CMainFrame;

void SetKeyboardOrder(CMainFrame* frame);

}  // namespace app
