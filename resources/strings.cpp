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
    {IDS_OLE_INIT_FAILED,
     "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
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

    {cmd::ID_VIEW_FOLDERS_PANE, "Show or hide the folders pane.\nNavigation pane"},
    {cmd::ID_VIEW_CAPTION_BAR, "Show or hide the caption bar.\nCaption bar"},
    {cmd::ID_VIEW_STATUS_BAR, "Show or hide the status bar.\nStatus bar"},
    {cmd::ID_VIEW_FOLDERUP, "Move one level up in a hierarchy of shell items.\nUp"},
    {cmd::ID_VIEW_FILES_STYLE, "Change how the files look in the window.\nLayout"},
    {cmd::ID_VIEW_LARGEICON, "Display items by using large icons.\nLarge Icons"},
    {cmd::ID_VIEW_SMALLICON, "Display items by using small icons.\nSmall Icons"},
    {cmd::ID_VIEW_LIST, "Display items in a list.\nList"},
    {cmd::ID_VIEW_DETAILS, "Display detailed information about each item in the window.\nDetails"},
    {cmd::ID_VIEW_REFRESH, "Update  the contents of the folders and files pane.\nRefresh"},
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
