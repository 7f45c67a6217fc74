// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ui_tables.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QStyle>

#include "resources/commands.h"

namespace res {

using namespace cmd;

const std::vector<MenuItem>& FileContextMenu() {
  static const std::vector<MenuItem> menu = {
      {ID_SELECT_ALL, QT_TRANSLATE_NOOP("FileMenu", "Select &all\tCtrl+A")},
      {ID_SELECT_NONE, QT_TRANSLATE_NOOP("FileMenu", "Select &none\tCtrl+N")},
      {ID_SELECT_INVERT, QT_TRANSLATE_NOOP("FileMenu", "&Invert selection\tCtrl+I")},
      {0, nullptr},
      {ID_OPEN_EXISTING, QT_TRANSLATE_NOOP("FileMenu", "&Open\tCtrl+O")},
      {ID_OPEN_PROPERTIES, QT_TRANSLATE_NOOP("FileMenu", "&Properties\tAlt+Enter")},
      {0, nullptr},
      {ID_FILE_ENCRYPT, QT_TRANSLATE_NOOP("FileMenu", "&Encrypt\tCtrl+E")},
      {ID_FILE_HASH, QT_TRANSLATE_NOOP("FileMenu", "&Hash\tCtrl+H")},
      {ID_FILE_DECRYPT, QT_TRANSLATE_NOOP("FileMenu", "&Decrypt\tCtrl+D")},
      {ID_FILE_WIPE, QT_TRANSLATE_NOOP("FileMenu", "&Wipe\tCtrl+W")},
  };
  return menu;
}

const std::vector<Accelerator>& AcceleratorTable() {
  static const std::vector<Accelerator> table = {
      {ID_FILE_DECRYPT, QKeySequence(Qt::CTRL | Qt::Key_D)},
      {ID_FILE_ENCRYPT, QKeySequence(Qt::CTRL | Qt::Key_E)},
      {ID_FILE_HASH, QKeySequence(Qt::CTRL | Qt::Key_H)},
      {ID_FILE_WIPE, QKeySequence(Qt::CTRL | Qt::Key_W)},
      {ID_OPEN_EXISTING, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {ID_OPEN_PROPERTIES, QKeySequence(Qt::ALT | Qt::Key_Return)},
      {ID_SELECT_ALL, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {ID_SELECT_INVERT, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {ID_SELECT_NONE, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {ID_STARTUP_FOLDER, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {ID_VIEW_REFRESH, QKeySequence(Qt::Key_F5)},
      {ID_VIEW_FOLDERUP, QKeySequence(Qt::ALT | Qt::Key_Up)},
      {ID_VIEW_HIDDEN_FILES, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
  };
  return table;
}

QString MenuText(const char* text) { return QCoreApplication::translate("FileMenu", text); }

QString RibbonText(const char* text) { return QCoreApplication::translate("Ribbon", text); }

QKeySequence AcceleratorOf(int id) {
  for (const Accelerator& a : AcceleratorTable())
    if (a.id == id) return a.key;
  return {};
}

const RibbonDefinition& Ribbon() {
  using K = ElementKind;
  static const RibbonDefinition ribbon = {
      QT_TRANSLATE_NOOP("Ribbon", "Home"),
      "H",
      "F",
      {
          {K::Button, ID_APP_ABOUT, QT_TRANSLATE_NOOP("Ribbon", "&About Lockwren..."), "A", 1, {}},
          {K::Button, ID_APP_EXIT, QT_TRANSLATE_NOOP("Ribbon", "E&xit"), "X", 2, {}},
      },
      {ID_APP_EXIT},
      {K::Button, ID_HELP_INDEX, "", "E", 0, {}},
      {
          {QT_TRANSLATE_NOOP("Ribbon", "Panes & bars"),
           "ZP",
           {
               {K::CheckBox,
                ID_VIEW_FOLDERS_PANE,
                QT_TRANSLATE_NOOP("Ribbon", "Navigation pane"),
                "N",
                -1,
                {}},
               {K::CheckBox,
                ID_VIEW_CAPTION_BAR,
                QT_TRANSLATE_NOOP("Ribbon", "Caption bar"),
                "CB",
                -1,
                {}},
               {K::CheckBox,
                ID_VIEW_STATUS_BAR,
                QT_TRANSLATE_NOOP("Ribbon", "Status bar"),
                "SB",
                -1,
                {}},
           },
           1},
          {QT_TRANSLATE_NOOP("Ribbon", "View"),
           "ZV",
           {
               {K::Button, ID_VIEW_FOLDERUP, QT_TRANSLATE_NOOP("Ribbon", "Up"), "U", 0, {}},
               {K::SplitButton,
                ID_VIEW_FILES_STYLE,
                QT_TRANSLATE_NOOP("Ribbon", "Layout"),
                "L",
                4,
                {
                    {K::MenuItem,
                     ID_VIEW_LARGEICON,
                     QT_TRANSLATE_NOOP("Ribbon", "&Large Icons"),
                     "L",
                     1,
                     {}},
                    {K::MenuItem,
                     ID_VIEW_SMALLICON,
                     QT_TRANSLATE_NOOP("Ribbon", "&Small Icons"),
                     "S",
                     2,
                     {}},
                    {K::MenuItem, ID_VIEW_LIST, QT_TRANSLATE_NOOP("Ribbon", "L&ist"), "I", 3, {}},
                    {K::MenuItem,
                     ID_VIEW_DETAILS,
                     QT_TRANSLATE_NOOP("Ribbon", "&Details"),
                     "D",
                     4,
                     {}},
                }},
               {K::Button, ID_VIEW_REFRESH, QT_TRANSLATE_NOOP("Ribbon", "Refresh"), "R", 5, {}},
               {K::CheckBox,
                ID_VIEW_HIDDEN_FILES,
                QT_TRANSLATE_NOOP("Ribbon", "Hidden files"),
                "I",
                -1,
                {}},
           },
           4},
          {QT_TRANSLATE_NOOP("Ribbon", "Location"),
           "ZL",
           {{K::LargeButton,
             ID_STARTUP_FOLDER,
             QT_TRANSLATE_NOOP("Ribbon", "Set startup folder"),
             "F",
             6,
             {}}},
           3},
          {QT_TRANSLATE_NOOP("Ribbon", "Select"),
           "ZS",
           {
               {K::Button, ID_SELECT_ALL, QT_TRANSLATE_NOOP("Ribbon", "Select all"), "SA", 7, {}},
               {K::Button, ID_SELECT_NONE, QT_TRANSLATE_NOOP("Ribbon", "Select none"), "SN", 8, {}},
               {K::Button,
                ID_SELECT_INVERT,
                QT_TRANSLATE_NOOP("Ribbon", "Invert selection"),
                "SI",
                9,
                {}},
           },
           6},
          {QT_TRANSLATE_NOOP("Ribbon", "Open"),
           "ZO",
           {
               {K::Button, ID_OPEN_EXISTING, QT_TRANSLATE_NOOP("Ribbon", "Open"), "PE", 10, {}},
               {K::Button,
                ID_OPEN_PROPERTIES,
                QT_TRANSLATE_NOOP("Ribbon", "Properties"),
                "PR",
                11,
                {}},
           },
           5},
          {QT_TRANSLATE_NOOP("Ribbon", "Security"),
           "ZE",
           {
               // The arrow holds encryption's option, as Wipe's holds its modes.
               {K::LargeSplitButton,
                ID_FILE_ENCRYPT,
                QT_TRANSLATE_NOOP("Ribbon", "Encrypt"),
                "E",
                12,
                {
                    {K::MenuItem,
                     ID_OPTIONS_HARDENED_FORMAT,
                     QT_TRANSLATE_NOOP("Ribbon",
                                       "&Hardened format (older versions cannot open these files)"),
                     "F",
                     -1,
                     {}},
                }},
               {K::LargeButton, ID_FILE_HASH, QT_TRANSLATE_NOOP("Ribbon", "Hash"), "H", 13, {}},
               {K::LargeButton,
                ID_FILE_DECRYPT,
                QT_TRANSLATE_NOOP("Ribbon", "Decrypt"),
                "D",
                14,
                {}},
               {K::Separator, 0, "", "", -1, {}},
               {K::LargeSplitButton,
                ID_FILE_WIPE,
                QT_TRANSLATE_NOOP("Ribbon", "Wipe"),
                "W",
                15,
                {
                    {K::MenuItem,
                     ID_WIPE_PASS_0,
                     QT_TRANSLATE_NOOP("Ribbon", "&Remove files immediately"),
                     "0",
                     -1,
                     {}},
                    {K::MenuItem,
                     ID_WIPE_PASS_1,
                     QT_TRANSLATE_NOOP("Ribbon", "&One pass (0x00)"),
                     "1",
                     -1,
                     {}},
                    {K::MenuItem,
                     ID_WIPE_PASS_2,
                     QT_TRANSLATE_NOOP("Ribbon", "&Two pass (0x00 && 0xFF)"),
                     "2",
                     -1,
                     {}},
                    {K::MenuItem,
                     ID_WIPE_PASS_3,
                     QT_TRANSLATE_NOOP("Ribbon", "Th&ree pass (0x00 && 0xFF && Random)"),
                     "3",
                     -1,
                     {}},
                }},
           },
           9},
          {QT_TRANSLATE_NOOP("Ribbon", "Options"),
           "ZT",
           {
               {K::CheckBox,
                ID_OPTION_CONFIRM_WIPE,
                QT_TRANSLATE_NOOP("Ribbon", "Ask before wiping"),
                "AW",
                -1,
                {}},
           },
           2},
      },
  };
  return ribbon;
}

namespace {

QIcon Svg(const char* name) {
  return QIcon(QStringLiteral(":/lockwren/icons/%1.svg").arg(QLatin1String(name)));
}

QIcon Standard(const char* themeName, QStyle::StandardPixmap fallback) {
  QIcon icon = QIcon::fromTheme(QLatin1String(themeName));
  if (icon.isNull() && qApp) icon = qApp->style()->standardIcon(fallback);
  return icon;
}

}  // namespace

QIcon HomeImage(int n) {
  static QHash<int, QIcon> cache;
  auto it = cache.constFind(n);
  if (it != cache.constEnd()) return *it;
  QIcon icon;
  switch (n) {
    case 0:
      icon = Standard("go-up", QStyle::SP_FileDialogToParent);
      break;
    case 1:
      icon = Svg("large-icons");
      break;
    case 2:
      icon = Svg("small-icons");
      break;
    case 3:
      icon = Standard("view-list", QStyle::SP_FileDialogListView);
      break;
    case 4:
      icon = Standard("view-list-details", QStyle::SP_FileDialogDetailedView);
      break;
    case 5:
      icon = Standard("view-refresh", QStyle::SP_BrowserReload);
      break;
    case 6:
      icon = Standard("go-home", QStyle::SP_DirHomeIcon);
      break;
    case 7:
      icon = Svg("select-all");
      break;
    case 8:
      icon = Svg("select-none");
      break;
    case 9:
      icon = Svg("select-invert");
      break;
    case 10:
      icon = Standard("document-open", QStyle::SP_DialogOpenButton);
      break;
    case 11:
      icon = Standard("document-properties", QStyle::SP_FileDialogInfoView);
      break;
    case 12:
      icon = Svg("encrypt");
      break;
    case 13:
      icon = Svg("hash");
      break;
    case 14:
      icon = Svg("decrypt");
      break;
    case 15:
      icon = Svg("wipe");
      break;
    default:
      return {};
  }
  cache.insert(n, icon);
  return icon;
}

QIcon AppIcon() { return Svg("lockwren"); }
QIcon EncryptedFileIcon() { return Svg("encrypt"); }

}  // namespace res
