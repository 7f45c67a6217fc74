// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/strings.h"

#include <QHash>

#include "resources/commands.h"

namespace res {
namespace {

struct Entry {
  unsigned id;
  const char* text;
};

// One table for every numbered text. Commands have their prompt here under
// the command's own number: the status-bar text, a line break, the tooltip
// title.
constexpr Entry kStrings[] = {
    {IDS_CAPTION_FILES, "Files"},
    {IDS_COMPANY, "Hollowmere"},
    {IDS_ENCRYPTED_EXTENSION, ".lwx"},
    {IDS_INFORMATION_PANE, "Information Pane"},
    {IDS_CLOCK_PANE, "Date/Time Pane"},
    {IDR_MAINFRAME,
     "Lockwren\n\nLockwren\nLockwren Files (*.lwx)\n.lwx\nLockwren.File\nLockwren File"},
    {IDS_SHORTCUTS, "Shortcuts"},
    {IDS_FOLDERS, "Folders"},
    {IDS_OUTLOOKBAR, "Outlook Bar"},
    {IDS_EDIT_MENU, "File"},
    {IDS_COLUMN_NAME, "Name"},
    {IDS_COLUMN_SIZE, "Size"},
    {IDS_COLUMN_TYPE, "Type"},
    {IDS_COLUMN_MODIFIED, "Modified"},
    {AFX_IDS_APP_TITLE, "Lockwren"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {IDS_WIPING_FILE, "Wiping file"},
    {IDS_MORE_INFORMATION, "Click here for more information."},
    {IDS_HIDE_INFORMATION, "Click here to hide the extra information."},
    {IDS_PERCENT_COMPLETE, "%d %% Complete"},
    {IDS_WIPING_PASS, "Wiping file (Pass %d of %d)"},
    {IDS_MORE_DETAILS, "More details"},
    {IDS_FEWER_DETAILS, "Fewer details"},
    {IDS_AUTO_CLOSE, "Automatically close on finish"},
    {IDS_ENCRYPTING_FILE, "Encrypting file"},
    {IDS_DECRYPTING_FILE, "Decrypting file"},
    {IDS_BLANK_PASSWORD, "Blank passwords not allowed."},
    {IDS_VERIFY_FAILED, "Could not verify password."},
    {IDS_FUNCTION_FAILED, "Function '%s( )' failed."},
    {IDS_ERROR_CODE, "Error Code %X"},
    {IDS_HASHING_FILE, "Hashing file"},
    {IDS_HASH_RESULT, "SHA256\nThe value is copied to the clipboard"},
    {IDS_ERRNO_CODE, "Error Code %d (%s)"},
    {IDS_ERRNO_CODE_UNNAMED, "Error Code %d"},
    {IDS_WRONG_PASSWORD_OR_DAMAGED, "The password is wrong, or the file is damaged."},
    {IDS_WIPE_ONE_FILE, "Wipe %s?"},
    {IDS_WIPE_FILES, "Wipe %d files?"},
    {IDS_WIPE_DELETE_ONE, "It will be deleted without overwriting."},
    {IDS_WIPE_DELETE_MANY, "They will be deleted without overwriting."},
    {IDS_WIPE_OVERWRITE_ONE, "It will be overwritten %s and deleted. This cannot be undone."},
    {IDS_WIPE_OVERWRITE_MANY, "They will be overwritten %s and deleted. This cannot be undone."},
    {IDS_WIPE_ONCE, "once"},
    {IDS_WIPE_TWICE, "twice"},
    {IDS_WIPE_THREE_TIMES, "three times"},
    {IDS_WIPE_N_TIMES, "%d times"},
    {IDS_WIPE_BUTTON, "Wipe"},
    {IDS_DO_NOT_ASK_AGAIN, "Do not ask again"},
    {IDS_COPY_ON_WRITE_SOME,
     "Some of these files are on %s, which writes changes to new blocks (copy-on-write): "
     "overwriting cannot reach the old ones, so their contents may remain on the disk and in "
     "snapshots. They are still overwritten and deleted."},
    {IDS_AND_MORE_FILES, "and %d more"},
    {IDS_FOLDER_UNREADABLE, "This folder cannot be read: %s"},
    {IDS_UNKNOWN_TYPE, "%s File"},
    {IDS_UNKNOWN_TYPE_NO_EXTENSION, "File"},
    {IDS_NO_APPLICATION_FOR_FILE, "No application is set up to open files of this type."},
    {IDS_NO_APPLICATION_FOR_ADDRESS, "No application is set up to open this address."},
    {IDS_OPENER_FAILED, "The application that was to open it reported a failure."},
    {IDS_OPENER_MISSING, "The desktop's opener, xdg-open, could not be started."},
    {IDS_PROPERTIES_TITLE, "%s Properties"},
    {IDS_PROPERTY_NAME, "Name:"},
    {IDS_PROPERTY_FOLDER, "Folder:"},
    {IDS_PROPERTY_SIZE, "Size:"},
    {IDS_PROPERTY_TYPE, "Type:"},
    {IDS_PROPERTY_MODIFIED, "Modified:"},
    {IDS_PROPERTY_PERMISSIONS, "Permissions:"},
    {IDS_PROPERTY_OWNER, "Owner:"},
    {IDS_SIZE_IN_BYTES, "%s bytes"},
    {IDS_PROPERTIES_UNREADABLE, "The file's details cannot be read: %s"},
    {IDS_LEFT_OUT_ONE, "1 of the given files is not in this folder and was left out."},
    {IDS_LEFT_OUT_MANY, "%d of the given files are not in this folder and were left out."},
    {IDS_NOTHING_TO_ENCRYPT, "None of the given files is a plain file to encrypt."},
    {IDS_NOTHING_TO_DECRYPT, "None of the given files is an encrypted file to decrypt."},
    {IDS_HASH_ONE_FILE, "A hash is taken of one file at a time; %d files are selected."},
    {IDS_HARDENED_FORMAT, "Hardened format (older versions cannot open these files)"},
    {IDS_SHOW_PASSWORDS, "Show passwords"},
    {IDS_CAPS_LOCK_ON, "Caps Lock is on."},
    {IDS_PASSWORD_STRENGTH, "Strength:"},
    {IDS_STRENGTH_VERY_WEAK, "Very weak"},
    {IDS_STRENGTH_WEAK, "Weak"},
    {IDS_STRENGTH_FAIR, "Fair"},
    {IDS_STRENGTH_STRONG, "Strong"},
    {IDS_STRENGTH_VERY_STRONG, "Very strong"},
    {IDS_GUESS_TIME, "One GPU would need %1 to guess this password in format %2."},
    {IDS_WEAK_IN_FORMAT_1,
     "This password is weak. You may still use it, but the hardened format would make the same "
     "password last %1."},
    {IDS_WEAK_IN_FORMAT_2,
     "This password is weak, even in the hardened format. You may still use it; a longer one "
     "with unrelated words would last far longer."},
    {IDS_WEAK_IN_BOTH_FORMATS,
     "This password is weak. You may still use it, but even the hardened format would only make "
     "it last %1: a longer one with unrelated words would last far longer."},
    {IDS_PROPERTY_ENCRYPTION, "Encryption:"},
    {IDS_FORMAT_1_FILE, "Format 1 (every version can open it)"},
    {IDS_FORMAT_2_FILE, "Format 2, hardened: Argon2id (memory %1 MiB, passes %2, lanes %3)"},
    {IDS_FORMAT_2_UNREADABLE, "Format 2, with a header Lockwren cannot use: %1"},
    {IDS_SIZE_BYTES, "%1 bytes"},
    {IDS_SIZE_ONE_BYTE, "%1 byte"},
    {IDS_SIZE_KB, "%1 KB"},
    {IDS_SIZE_MB, "%1 MB"},
    {IDS_SIZE_GB, "%1 GB"},
    {IDS_SIZE_TB, "%1 TB"},
    {IDS_CAPTION_ENCRYPTED_FILES, "Encrypted files"},
    {IDS_READING_FOLDER, "Reading the folder: %1 entries so far"},
    {IDS_HELP_UNAVAILABLE, "No manual for Lockwren was found on this system (looked for %1)."},

    {cmd::ID_VIEW_FOLDERS_PANE, "Show or hide the folders pane.\nNavigation pane"},
    {cmd::ID_VIEW_CAPTION_BAR, "Show or hide the caption bar.\nCaption bar"},
    {cmd::ID_VIEW_STATUS_BAR, "Show or hide the status bar.\nStatus bar"},
    {cmd::ID_VIEW_FOLDERUP, "Move one level up in a hierarchy of shell items.\nUp"},
    {cmd::ID_VIEW_FILES_STYLE, "Change how the files look in the window.\nLayout"},
    {cmd::ID_VIEW_LARGEICON, "Display items by using large icons.\nLarge Icons"},
    {cmd::ID_VIEW_SMALLICON, "Display items by using small icons.\nSmall Icons"},
    {cmd::ID_VIEW_LIST, "Display items in a list.\nList"},
    {cmd::ID_VIEW_DETAILS, "Display detailed information about each item in the window.\nDetails"},
    {cmd::ID_VIEW_REFRESH, "Update the contents of the folders and files pane.\nRefresh"},
    {cmd::ID_STARTUP_FOLDER,
     "Set startup folder location. Lockwren will reload this folder at startup.\nSet startup "
     "folder"},
    {cmd::ID_SELECT_ALL, "Select all items in this view.\nSelect all"},
    {cmd::ID_SELECT_NONE, "Clear all your selections.\nSelect none"},
    {cmd::ID_SELECT_INVERT, "Reverse the current selection.\nInvert selection"},
    {cmd::ID_OPEN_EXISTING, "Open the selected file with the default program.\nOpen"},
    {cmd::ID_OPEN_PROPERTIES, "Show the properties for the selected item.\nProperties"},
    {cmd::ID_FILE_ENCRYPT, "Encrypt selected files.\nEncrypt"},
    {cmd::ID_FILE_HASH, "Calculate SHA256 of a file.\nHash"},
    {cmd::ID_FILE_DECRYPT, "Decrypt selected files.\nDecrypt"},
    {cmd::ID_FILE_WIPE, "Wipe selected files.\nWipe"},
    {cmd::ID_WIPE_PASS_0,
     "Truncate file to zero bytes and remove it bypassing the Recycle Bin.\nRemove files "
     "immediately"},
    {cmd::ID_WIPE_PASS_1, "Your data is overwritten with zeroes.\nOne pass overwriting algorithm"},
    {cmd::ID_WIPE_PASS_2,
     "Single pass of zeroes followed by a single pass of ones.\nTwo pass overwriting algorithm"},
    {cmd::ID_WIPE_PASS_3,
     "First pass - with zeroes, second pass - with ones and the last pass with random bytes.\n"
     "Three pass overwriting algorithm"},
    {cmd::ID_APP_ABOUT, "Display program information, version number and copyright.\nAbout"},
    {cmd::ID_APP_EXIT, "Quit the application.\nExit"},
    {cmd::ID_HELP_INDEX, "Get help.\nHelp"},
    {cmd::ID_OPTIONS_HARDENED_FORMAT,
     "Encrypt in the hardened format 2, which resists password guessing far longer; older "
     "versions cannot open these files.\nHardened format"},
    {cmd::ID_VIEW_HIDDEN_FILES,
     "Show or hide the hidden files (names that begin with a dot).\nShow hidden files"},
    {cmd::ID_OPTION_CONFIRM_WIPE,
     "Ask before files are wiped from the Wipe button or its shortcut.\nAsk before wiping"},
};

const QHash<unsigned, QString>& Table() {
  static const QHash<unsigned, QString> table = [] {
    QHash<unsigned, QString> t;
    for (const Entry& e : kStrings) t.insert(e.id, QString::fromUtf8(e.text));
    return t;
  }();
  return table;
}

}  // namespace

QString LoadString(unsigned id) { return Table().value(id); }

QString PromptOf(unsigned commandId) {
  return LoadString(commandId).section(QLatin1Char('\n'), 0, 0);
}

QString TooltipTitleOf(unsigned commandId) {
  return LoadString(commandId).section(QLatin1Char('\n'), 1, 1);
}

QString DocumentField(int n) { return LoadString(IDR_MAINFRAME).section(QLatin1Char('\n'), n, n); }

QString WebsiteAddress() { return QStringLiteral("www.hollowmere.example/lockwren"); }
QString HelpAddress() { return QStringLiteral("https://www.hollowmere.example/lockwren/help"); }
QString SupportEmail() { return QStringLiteral("lockwren@hollowmere.example"); }

}  // namespace res
