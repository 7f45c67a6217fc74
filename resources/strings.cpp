// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/strings.h"

#include <QCoreApplication>
#include <QHash>

#include "resources/commands.h"

namespace res {
namespace {

struct Entry {
  unsigned id;
  const char* text;
};

// One table for every numbered text, in English; the translation catalogues
// are made from it, so every text the user reads is marked for them. Commands
// have their prompt here under the command's own number: the status-bar
// text, a line break, the tooltip title. Names that settings and files are
// stored under (company, application, extension) stay unmarked: they are the
// same in every language.
constexpr Entry kStrings[] = {
    {IDS_CAPTION_FILES, QT_TRANSLATE_NOOP("Strings", "Files")},
    {IDS_COMPANY, "Hollowmere"},
    {IDS_ENCRYPTED_EXTENSION, ".lwx"},
    {IDS_INFORMATION_PANE, QT_TRANSLATE_NOOP("Strings", "Information Pane")},
    {IDS_CLOCK_PANE, QT_TRANSLATE_NOOP("Strings", "Date/Time Pane")},
    {IDR_MAINFRAME,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Lockwren\n\nLockwren\nLockwren Files (*.lwx)\n.lwx\nLockwren.File\nLockwren File")},
    {IDS_SHORTCUTS, QT_TRANSLATE_NOOP("Strings", "Shortcuts")},
    {IDS_FOLDERS, QT_TRANSLATE_NOOP("Strings", "Folders")},
    {IDS_OUTLOOKBAR, QT_TRANSLATE_NOOP("Strings", "Outlook Bar")},
    {IDS_EDIT_MENU, QT_TRANSLATE_NOOP("Strings", "File")},
    {IDS_COLUMN_NAME, QT_TRANSLATE_NOOP("Strings", "Name")},
    {IDS_COLUMN_SIZE, QT_TRANSLATE_NOOP("Strings", "Size")},
    {IDS_COLUMN_TYPE, QT_TRANSLATE_NOOP("Strings", "Type")},
    {IDS_COLUMN_MODIFIED, QT_TRANSLATE_NOOP("Strings", "Modified")},
    {AFX_IDS_APP_TITLE, "Lockwren"},
    {AFX_IDS_IDLEMESSAGE, QT_TRANSLATE_NOOP("Strings", "Ready")},
    {IDS_WIPING_FILE, QT_TRANSLATE_NOOP("Strings", "Wiping file")},
    {IDS_MORE_INFORMATION, QT_TRANSLATE_NOOP("Strings", "Click here for more information.")},
    {IDS_HIDE_INFORMATION,
     QT_TRANSLATE_NOOP("Strings", "Click here to hide the extra information.")},
    {IDS_PERCENT_COMPLETE, QT_TRANSLATE_NOOP("Strings", "%d %% Complete")},
    {IDS_WIPING_PASS, QT_TRANSLATE_NOOP("Strings", "Wiping file (Pass %d of %d)")},
    {IDS_MORE_DETAILS, QT_TRANSLATE_NOOP("Strings", "More details")},
    {IDS_FEWER_DETAILS, QT_TRANSLATE_NOOP("Strings", "Fewer details")},
    {IDS_AUTO_CLOSE, QT_TRANSLATE_NOOP("Strings", "Automatically close on finish")},
    {IDS_ENCRYPTING_FILE, QT_TRANSLATE_NOOP("Strings", "Encrypting file")},
    {IDS_DECRYPTING_FILE, QT_TRANSLATE_NOOP("Strings", "Decrypting file")},
    {IDS_BLANK_PASSWORD, QT_TRANSLATE_NOOP("Strings", "Blank passwords not allowed.")},
    {IDS_VERIFY_FAILED, QT_TRANSLATE_NOOP("Strings", "Could not verify password.")},
    {IDS_FUNCTION_FAILED, QT_TRANSLATE_NOOP("Strings", "Function '%s( )' failed.")},
    {IDS_ERROR_CODE, QT_TRANSLATE_NOOP("Strings", "Error Code %X")},
    {IDS_HASHING_FILE, QT_TRANSLATE_NOOP("Strings", "Hashing file")},
    {IDS_HASH_RESULT, QT_TRANSLATE_NOOP("Strings", "SHA256\nThe value is copied to the clipboard")},
    {IDS_ERRNO_CODE, QT_TRANSLATE_NOOP("Strings", "Error Code %d (%s)")},
    {IDS_ERRNO_CODE_UNNAMED, QT_TRANSLATE_NOOP("Strings", "Error Code %d")},
    {IDS_WRONG_PASSWORD_OR_DAMAGED,
     QT_TRANSLATE_NOOP("Strings", "The password is wrong, or the file is damaged.")},
    {IDS_WIPE_ONE_FILE, QT_TRANSLATE_NOOP("Strings", "Wipe %s?")},
    {IDS_WIPE_FILES, QT_TRANSLATE_NOOP("Strings", "Wipe %d files?")},
    {IDS_WIPE_DELETE_ONE, QT_TRANSLATE_NOOP("Strings", "It will be deleted without overwriting.")},
    {IDS_WIPE_DELETE_MANY,
     QT_TRANSLATE_NOOP("Strings", "They will be deleted without overwriting.")},
    {IDS_WIPE_OVERWRITE_ONE,
     QT_TRANSLATE_NOOP("Strings", "It will be overwritten %s and deleted. This cannot be undone.")},
    {IDS_WIPE_OVERWRITE_MANY,
     QT_TRANSLATE_NOOP("Strings",
                       "They will be overwritten %s and deleted. This cannot be undone.")},
    {IDS_WIPE_ONCE, QT_TRANSLATE_NOOP("Strings", "once")},
    {IDS_WIPE_TWICE, QT_TRANSLATE_NOOP("Strings", "twice")},
    {IDS_WIPE_THREE_TIMES, QT_TRANSLATE_NOOP("Strings", "three times")},
    {IDS_WIPE_N_TIMES, QT_TRANSLATE_NOOP("Strings", "%d times")},
    {IDS_WIPE_BUTTON, QT_TRANSLATE_NOOP("Strings", "Wipe")},
    {IDS_DO_NOT_ASK_AGAIN, QT_TRANSLATE_NOOP("Strings", "Do not ask again")},
    {IDS_COPY_ON_WRITE_SOME,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Some of these files are on %s, which writes changes to new blocks (copy-on-write): "
         "overwriting cannot reach the old ones, so their contents may remain on the disk and in "
         "snapshots. They are still overwritten and deleted.")},
    {IDS_AND_MORE_FILES, QT_TRANSLATE_NOOP("Strings", "and %d more")},
    {IDS_FOLDER_UNREADABLE, QT_TRANSLATE_NOOP("Strings", "This folder cannot be read: %s")},
    {IDS_UNKNOWN_TYPE, QT_TRANSLATE_NOOP("Strings", "%s File")},
    {IDS_UNKNOWN_TYPE_NO_EXTENSION, QT_TRANSLATE_NOOP("Strings", "File")},
    {IDS_NO_APPLICATION_FOR_FILE,
     QT_TRANSLATE_NOOP("Strings", "No application is set up to open files of this type.")},
    {IDS_NO_APPLICATION_FOR_ADDRESS,
     QT_TRANSLATE_NOOP("Strings", "No application is set up to open this address.")},
    {IDS_OPENER_FAILED,
     QT_TRANSLATE_NOOP("Strings", "The application that was to open it reported a failure.")},
    {IDS_OPENER_MISSING,
     QT_TRANSLATE_NOOP("Strings", "The desktop's opener, xdg-open, could not be started.")},
    {IDS_PROPERTIES_TITLE, QT_TRANSLATE_NOOP("Strings", "%s Properties")},
    {IDS_PROPERTY_NAME, QT_TRANSLATE_NOOP("Strings", "Name:")},
    {IDS_PROPERTY_FOLDER, QT_TRANSLATE_NOOP("Strings", "Folder:")},
    {IDS_PROPERTY_SIZE, QT_TRANSLATE_NOOP("Strings", "Size:")},
    {IDS_PROPERTY_TYPE, QT_TRANSLATE_NOOP("Strings", "Type:")},
    {IDS_PROPERTY_MODIFIED, QT_TRANSLATE_NOOP("Strings", "Modified:")},
    {IDS_PROPERTY_PERMISSIONS, QT_TRANSLATE_NOOP("Strings", "Permissions:")},
    {IDS_PROPERTY_OWNER, QT_TRANSLATE_NOOP("Strings", "Owner:")},
    {IDS_SIZE_IN_BYTES, QT_TRANSLATE_NOOP("Strings", "%s bytes")},
    {IDS_PROPERTIES_UNREADABLE,
     QT_TRANSLATE_NOOP("Strings", "The file's details cannot be read: %s")},
    {IDS_LEFT_OUT_ONE,
     QT_TRANSLATE_NOOP("Strings", "1 of the given files is not in this folder and was left out.")},
    {IDS_LEFT_OUT_MANY,
     QT_TRANSLATE_NOOP("Strings",
                       "%d of the given files are not in this folder and were left out.")},
    {IDS_NOTHING_TO_ENCRYPT,
     QT_TRANSLATE_NOOP("Strings", "None of the given files is a plain file to encrypt.")},
    {IDS_NOTHING_TO_DECRYPT,
     QT_TRANSLATE_NOOP("Strings", "None of the given files is an encrypted file to decrypt.")},
    {IDS_HASH_ONE_FILE,
     QT_TRANSLATE_NOOP("Strings", "A hash is taken of one file at a time; %d files are selected.")},
    {IDS_HARDENED_FORMAT,
     QT_TRANSLATE_NOOP("Strings", "Hardened format (older versions cannot open these files)")},
    {IDS_SHOW_PASSWORDS, QT_TRANSLATE_NOOP("Strings", "Show passwords")},
    {IDS_CAPS_LOCK_ON, QT_TRANSLATE_NOOP("Strings", "Caps Lock is on.")},
    {IDS_PASSWORD_STRENGTH, QT_TRANSLATE_NOOP("Strings", "Strength:")},
    {IDS_STRENGTH_VERY_WEAK, QT_TRANSLATE_NOOP("Strings", "Very weak")},
    {IDS_STRENGTH_WEAK, QT_TRANSLATE_NOOP("Strings", "Weak")},
    {IDS_STRENGTH_FAIR, QT_TRANSLATE_NOOP("Strings", "Fair")},
    {IDS_STRENGTH_STRONG, QT_TRANSLATE_NOOP("Strings", "Strong")},
    {IDS_STRENGTH_VERY_STRONG, QT_TRANSLATE_NOOP("Strings", "Very strong")},
    {IDS_GUESS_TIME,
     QT_TRANSLATE_NOOP("Strings", "One GPU would need %1 to guess this password in format %2.")},
    {IDS_WEAK_IN_FORMAT_1,
     QT_TRANSLATE_NOOP(
         "Strings",
         "This password is weak. You may still use it, but the hardened format would make the same "
         "password last %1.")},
    {IDS_WEAK_IN_FORMAT_2,
     QT_TRANSLATE_NOOP(
         "Strings",
         "This password is weak, even in the hardened format. You may still use it; a longer one "
         "with unrelated words would last far longer.")},
    {IDS_WEAK_IN_BOTH_FORMATS,
     QT_TRANSLATE_NOOP("Strings",
                       "This password is weak. You may still use it, but even the hardened format "
                       "would only make "
                       "it last %1: a longer one with unrelated words would last far longer.")},
    {IDS_PROPERTY_ENCRYPTION, QT_TRANSLATE_NOOP("Strings", "Encryption:")},
    {IDS_FORMAT_1_FILE, QT_TRANSLATE_NOOP("Strings", "Format 1 (every version can open it)")},
    {IDS_FORMAT_2_FILE,
     QT_TRANSLATE_NOOP("Strings",
                       "Format 2, hardened: Argon2id (memory %1 MiB, passes %2, lanes %3)")},
    {IDS_FORMAT_2_UNREADABLE,
     QT_TRANSLATE_NOOP("Strings", "Format 2, with a header Lockwren cannot use: %1")},
    {IDS_SIZE_BYTES, QT_TRANSLATE_NOOP("Strings", "%1 bytes")},
    {IDS_SIZE_ONE_BYTE, QT_TRANSLATE_NOOP("Strings", "%1 byte")},
    {IDS_SIZE_KB, QT_TRANSLATE_NOOP("Strings", "%1 KB")},
    {IDS_SIZE_MB, QT_TRANSLATE_NOOP("Strings", "%1 MB")},
    {IDS_SIZE_GB, QT_TRANSLATE_NOOP("Strings", "%1 GB")},
    {IDS_SIZE_TB, QT_TRANSLATE_NOOP("Strings", "%1 TB")},
    {IDS_CAPTION_ENCRYPTED_FILES, QT_TRANSLATE_NOOP("Strings", "Encrypted files")},
    {IDS_READING_FOLDER, QT_TRANSLATE_NOOP("Strings", "Reading the folder: %1 entries so far")},
    {IDS_HELP_UNAVAILABLE,
     QT_TRANSLATE_NOOP("Strings",
                       "No manual for Lockwren was found on this system (looked for %1).")},
    {IDS_FILE_FAILED, QT_TRANSLATE_NOOP("Strings", "%s: %s")},
    {IDS_REASON_TARGET_EXISTS,
     QT_TRANSLATE_NOOP("Strings", "%s already exists; rename or remove it first.")},
    {IDS_REASON_SYMBOLIC_LINK,
     QT_TRANSLATE_NOOP("Strings", "%s is a symbolic link; links are not followed.")},
    {IDS_REASON_HARD_LINKS,
     QT_TRANSLATE_NOOP(
         "Strings", "%s has %d hard links; refused, since wiping it would not remove the data.")},
    {IDS_REASON_OTHER_LINKS,
     QT_TRANSLATE_NOOP(
         "Strings",
         "%s has other hard links; refused, since wiping it would not remove the data.")},
    {IDS_REASON_NOT_LOCKWREN, QT_TRANSLATE_NOOP("Strings", "%s is not a Lockwren file.")},
    {IDS_REASON_MAYBE_PASSWORD,
     QT_TRANSLATE_NOOP("Strings", "%s is not a Lockwren file, or the password is wrong.")},
    {IDS_REASON_TOO_LARGE,
     QT_TRANSLATE_NOOP("Strings", "%s is too large: format 1 holds files of up to 64 GiB.")},
    {IDS_REASON_WIPE_KEPT, QT_TRANSLATE_NOOP("Strings", "%s: %s; the file was kept, not deleted.")},
    {IDS_WIPE_KEPT_NO_TEXT,
     QT_TRANSLATE_NOOP("Strings", "%s could not be overwritten; the file was kept, not deleted.")},
    {IDS_BATCH_NONE_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "None of the %d files was encrypted")},
    {IDS_BATCH_ONE_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "1 of %d files was encrypted")},
    {IDS_BATCH_SOME_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "%d of %d files were encrypted")},
    {IDS_BATCH_NONE_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "None of the %d files was decrypted")},
    {IDS_BATCH_ONE_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "1 of %d files was decrypted")},
    {IDS_BATCH_SOME_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "%d of %d files were decrypted")},
    {IDS_BATCH_NONE_WIPED, QT_TRANSLATE_NOOP("Strings", "None of the %d files was wiped")},
    {IDS_BATCH_ONE_WIPED, QT_TRANSLATE_NOOP("Strings", "1 of %d files was wiped")},
    {IDS_BATCH_SOME_WIPED, QT_TRANSLATE_NOOP("Strings", "%d of %d files were wiped")},
    {IDS_BATCH_STOP, QT_TRANSLATE_NOOP("Strings", "%s; %s failed; %s.")},
    {IDS_BATCH_STOP_LAST, QT_TRANSLATE_NOOP("Strings", "%s; %s failed.")},
    {IDS_BATCH_ONE_NOT_STARTED, QT_TRANSLATE_NOOP("Strings", "1 was not started")},
    {IDS_BATCH_SOME_NOT_STARTED, QT_TRANSLATE_NOOP("Strings", "%d were not started")},
    {IDS_NOTICE_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "Encryption finished")},
    {IDS_NOTICE_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "Decryption finished")},
    {IDS_NOTICE_WIPED, QT_TRANSLATE_NOOP("Strings", "Wiping finished")},
    {IDS_NOTICE_HASHED, QT_TRANSLATE_NOOP("Strings", "Hash computed")},
    {IDS_NOTICE_ENCRYPT_FAILED, QT_TRANSLATE_NOOP("Strings", "Encryption failed")},
    {IDS_NOTICE_DECRYPT_FAILED, QT_TRANSLATE_NOOP("Strings", "Decryption failed")},
    {IDS_NOTICE_WIPE_FAILED, QT_TRANSLATE_NOOP("Strings", "Wiping failed")},
    {IDS_NOTICE_HASH_FAILED, QT_TRANSLATE_NOOP("Strings", "Hashing failed")},
    {IDS_NOTICE_ONE_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "%s was encrypted.")},
    {IDS_NOTICE_MANY_ENCRYPTED, QT_TRANSLATE_NOOP("Strings", "%d files were encrypted.")},
    {IDS_NOTICE_ONE_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "%s was decrypted.")},
    {IDS_NOTICE_MANY_DECRYPTED, QT_TRANSLATE_NOOP("Strings", "%d files were decrypted.")},
    {IDS_NOTICE_ONE_WIPED, QT_TRANSLATE_NOOP("Strings", "%s was wiped.")},
    {IDS_NOTICE_MANY_WIPED, QT_TRANSLATE_NOOP("Strings", "%d files were wiped.")},
    {IDS_NOTICE_HASH_COPIED,
     QT_TRANSLATE_NOOP("Strings", "The SHA256 value of %s is copied to the clipboard.")},

    {cmd::ID_VIEW_FOLDERS_PANE,
     QT_TRANSLATE_NOOP("Strings", "Show or hide the folders pane.\nNavigation pane")},
    {cmd::ID_VIEW_CAPTION_BAR,
     QT_TRANSLATE_NOOP("Strings", "Show or hide the caption bar.\nCaption bar")},
    {cmd::ID_VIEW_STATUS_BAR,
     QT_TRANSLATE_NOOP("Strings", "Show or hide the status bar.\nStatus bar")},
    {cmd::ID_VIEW_FOLDERUP,
     QT_TRANSLATE_NOOP("Strings", "Move one level up in a hierarchy of shell items.\nUp")},
    {cmd::ID_VIEW_FILES_STYLE,
     QT_TRANSLATE_NOOP("Strings", "Change how the files look in the window.\nLayout")},
    {cmd::ID_VIEW_LARGEICON,
     QT_TRANSLATE_NOOP("Strings", "Display items by using large icons.\nLarge Icons")},
    {cmd::ID_VIEW_SMALLICON,
     QT_TRANSLATE_NOOP("Strings", "Display items by using small icons.\nSmall Icons")},
    {cmd::ID_VIEW_LIST, QT_TRANSLATE_NOOP("Strings", "Display items in a list.\nList")},
    {cmd::ID_VIEW_DETAILS,
     QT_TRANSLATE_NOOP("Strings",
                       "Display detailed information about each item in the window.\nDetails")},
    {cmd::ID_VIEW_REFRESH,
     QT_TRANSLATE_NOOP("Strings", "Update the contents of the folders and files pane.\nRefresh")},
    {cmd::ID_STARTUP_FOLDER,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Set startup folder location. Lockwren will reload this folder at startup.\nSet startup "
         "folder")},
    {cmd::ID_SELECT_ALL,
     QT_TRANSLATE_NOOP("Strings", "Select all items in this view.\nSelect all")},
    {cmd::ID_SELECT_NONE, QT_TRANSLATE_NOOP("Strings", "Clear all your selections.\nSelect none")},
    {cmd::ID_SELECT_INVERT,
     QT_TRANSLATE_NOOP("Strings", "Reverse the current selection.\nInvert selection")},
    {cmd::ID_OPEN_EXISTING,
     QT_TRANSLATE_NOOP("Strings", "Open the selected file with the default program.\nOpen")},
    {cmd::ID_OPEN_PROPERTIES,
     QT_TRANSLATE_NOOP("Strings", "Show the properties for the selected item.\nProperties")},
    {cmd::ID_FILE_ENCRYPT, QT_TRANSLATE_NOOP("Strings", "Encrypt selected files.\nEncrypt")},
    {cmd::ID_FILE_HASH, QT_TRANSLATE_NOOP("Strings", "Calculate SHA256 of a file.\nHash")},
    {cmd::ID_FILE_DECRYPT, QT_TRANSLATE_NOOP("Strings", "Decrypt selected files.\nDecrypt")},
    {cmd::ID_FILE_WIPE, QT_TRANSLATE_NOOP("Strings", "Wipe selected files.\nWipe")},
    {cmd::ID_WIPE_PASS_0,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Truncate file to zero bytes and remove it bypassing the Recycle Bin.\nRemove files "
         "immediately")},
    {cmd::ID_WIPE_PASS_1,
     QT_TRANSLATE_NOOP("Strings",
                       "Your data is overwritten with zeroes.\nOne pass overwriting algorithm")},
    {cmd::ID_WIPE_PASS_2, QT_TRANSLATE_NOOP("Strings",
                                            "Single pass of zeroes followed by a single pass of "
                                            "ones.\nTwo pass overwriting algorithm")},
    {cmd::ID_WIPE_PASS_3,
     QT_TRANSLATE_NOOP(
         "Strings",
         "First pass - with zeroes, second pass - with ones and the last pass with random bytes.\n"
         "Three pass overwriting algorithm")},
    {cmd::ID_APP_ABOUT,
     QT_TRANSLATE_NOOP("Strings",
                       "Display program information, version number and copyright.\nAbout")},
    {cmd::ID_APP_EXIT, QT_TRANSLATE_NOOP("Strings", "Quit the application.\nExit")},
    {cmd::ID_HELP_INDEX, QT_TRANSLATE_NOOP("Strings", "Get help.\nHelp")},
    {cmd::ID_OPTIONS_HARDENED_FORMAT,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Encrypt in the hardened format 2, which resists password guessing far longer; older "
         "versions cannot open these files.\nHardened format")},
    {cmd::ID_VIEW_HIDDEN_FILES,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Show or hide the hidden files (names that begin with a dot).\nShow hidden files")},
    {cmd::ID_OPTION_CONFIRM_WIPE,
     QT_TRANSLATE_NOOP(
         "Strings",
         "Ask before files are wiped from the Wipe button or its shortcut.\nAsk before wiping")},
    {IDS_WRITING_TO_DISK, QT_TRANSLATE_NOOP("Strings", "Writing to disk…")},
    {IDS_JOB_FILE_OF, QT_TRANSLATE_NOOP("Strings", "File %d of %d")},
    {IDS_JOB_BYTES_OF, QT_TRANSLATE_NOOP("Strings", "%s of %s")},
    {IDS_JOB_TIME_LEFT, QT_TRANSLATE_NOOP("Strings", "%s left")},
    {IDS_ENCRYPTED_ONE, QT_TRANSLATE_NOOP("Strings", "1 file encrypted")},
    {IDS_ENCRYPTED_MANY, QT_TRANSLATE_NOOP("Strings", "%d files encrypted")},
    {IDS_DECRYPTED_ONE, QT_TRANSLATE_NOOP("Strings", "1 file decrypted")},
    {IDS_DECRYPTED_MANY, QT_TRANSLATE_NOOP("Strings", "%d files decrypted")},
    {IDS_WIPED_ONE, QT_TRANSLATE_NOOP("Strings", "1 file wiped")},
    {IDS_WIPED_MANY, QT_TRANSLATE_NOOP("Strings", "%d files wiped")},
    {IDS_WIPE_CANCELLED, QT_TRANSLATE_NOOP("Strings", "Wipe cancelled")},
    {IDS_WIPE_CANCELLED_AT,
     QT_TRANSLATE_NOOP("Strings",
                       "Cancelled during pass %d of %d at %d %%; the file was deleted.")},
    {IDS_WIPE_CANCELLED_UNTOUCHED,
     QT_TRANSLATE_NOOP("Strings", "Cancelled before the file was touched; it is as it was.")},
    {IDS_CANCELLING, QT_TRANSLATE_NOOP("Strings", "Cancelling…")},
    {IDS_NOT_TOUCHED_ONE, QT_TRANSLATE_NOOP("Strings", "1 more file was not touched.")},
    {IDS_NOT_TOUCHED_MANY, QT_TRANSLATE_NOOP("Strings", "%d more files were not touched.")},
    {IDS_NAME_BACK_ONE,
     QT_TRANSLATE_NOOP("Strings",
                       "%s will come back as %s when decrypted: format 1 does not keep names. "
                       "The hardened format 2 keeps them.")},
    {IDS_NAME_BACK_TWO,
     QT_TRANSLATE_NOOP("Strings",
                       "%s will come back as %s when decrypted, and 1 other name will change "
                       "too: format 1 does not keep names. The hardened format 2 keeps them.")},
    {IDS_NAME_BACK_MANY,
     QT_TRANSLATE_NOOP("Strings",
                       "%s will come back as %s when decrypted, and %d other names will change "
                       "too: format 1 does not keep names. The hardened format 2 keeps them.")},
};

const QHash<unsigned, const char*>& Table() {
  static const QHash<unsigned, const char*> table = [] {
    QHash<unsigned, const char*> t;
    for (const Entry& e : kStrings) t.insert(e.id, e.text);
    return t;
  }();
  return table;
}

}  // namespace

// Looked up at each call: the catalogue is chosen after some texts (the
// settings' names) have already been read.
QString LoadString(unsigned id) {
  const char* text = Table().value(id);
  return text ? QCoreApplication::translate(kStringsContext, text) : QString();
}

QString SourceString(unsigned id) { return QString::fromUtf8(Table().value(id)); }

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
