// SPDX-License-Identifier: GPL-3.0-or-later
// Command identifiers shared by the ribbon, the menus, the accelerators and
// the command handlers of the frame, the views and the application.
#pragma once

namespace cmd {

constexpr int ID_VIEW_FOLDERS_PANE = 32788;
constexpr int ID_VIEW_CAPTION_BAR = 311;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_FOLDERUP = 32774;
constexpr int ID_VIEW_FILES_STYLE = 32781;
constexpr int ID_VIEW_LARGEICON = 59409;
constexpr int ID_VIEW_SMALLICON = 59408;
constexpr int ID_VIEW_LIST = 59410;
constexpr int ID_VIEW_DETAILS = 59411;
constexpr int ID_VIEW_REFRESH = 32799;
constexpr int ID_STARTUP_FOLDER = 32775;
constexpr int ID_SELECT_ALL = 32802;
constexpr int ID_SELECT_NONE = 32839;
constexpr int ID_SELECT_INVERT = 32840;
constexpr int ID_OPEN_EXISTING = 32820;
constexpr int ID_OPEN_PROPERTIES = 32835;
constexpr int ID_FILE_ENCRYPT = 32793;
constexpr int ID_FILE_HASH = 32830;
constexpr int ID_FILE_DECRYPT = 32791;
constexpr int ID_FILE_WIPE = 32792;
constexpr int ID_WIPE_PASS_0 = 32826;
constexpr int ID_WIPE_PASS_1 = 32827;
constexpr int ID_WIPE_PASS_2 = 32828;
constexpr int ID_WIPE_PASS_3 = 32829;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_INDEX = 57666;
// Encrypting writes the hardened format 2 (Options\FileFormat).
constexpr int ID_OPTIONS_HARDENED_FORMAT = 33030;
constexpr int ID_VIEW_HIDDEN_FILES = 33010;
constexpr int ID_OPTION_CONFIRM_WIPE = 33011;

// Window parts.
constexpr int ID_PANE_INFORMATION = 120;
constexpr int ID_PANE_CLOCK = 121;
constexpr int TIMER_CLOCK = 1;

// Menus and tables.
constexpr int IDR_POPUP_FILE = 119;  // the file context menu
constexpr int IDR_MAINFRAME = 128;   // accelerator table, icon, title

}  // namespace cmd
