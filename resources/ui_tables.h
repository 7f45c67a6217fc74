// SPDX-License-Identifier: GPL-3.0-or-later
// The menus, the accelerator table, the ribbon's definition and its images.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <vector>

namespace res {

struct MenuItem {
  int id;            // 0 for a separator
  const char* text;  // "&" marks the access key, "\t" the key shown at the right
};

// Popup menu 119, the file context menu, titled "File".
const std::vector<MenuItem>& FileContextMenu();
// A text of that menu in the user's language.
QString MenuText(const char* text);

struct Accelerator {
  int id;
  QKeySequence key;
};

// Accelerator table 128.
const std::vector<Accelerator>& AcceleratorTable();
// The accelerator of a command, or an empty sequence.
QKeySequence AcceleratorOf(int id);

enum class ElementKind {
  CheckBox,
  Button,
  LargeButton,
  SplitButton,
  LargeSplitButton,
  Separator,
  MenuItem
};

struct RibbonElement {
  ElementKind kind;
  int id;
  const char* text;
  const char* keyTip;
  int image;  // index into the category's images, -1 for none
  std::vector<RibbonElement> menu;
};

struct RibbonPanel {
  const char* name;
  const char* keyTip;
  std::vector<RibbonElement> elements;
  // When the window is too narrow the groups fold into buttons, the lowest
  // number first: the least used groups go first, the operations last.
  int foldOrder = 0;
};

struct RibbonDefinition {
  const char* categoryName;
  const char* categoryKeyTip;
  const char* appButtonKeyTip;
  std::vector<RibbonElement> appMenu;  // the application button's menu
  std::vector<int> quickAccess;        // commands on the quick access toolbar
  RibbonElement help;                  // the button at the right of the tab row
  std::vector<RibbonPanel> panels;
};

const RibbonDefinition& Ribbon();
// A text of the ribbon (its tab, a panel's name, an element's text) in the
// user's language; key tips stay as they are.
QString RibbonText(const char* text);

// Image n of the "Home" category (0 Up ... 15 Wipe), drawn small or large.
QIcon HomeImage(int n);
// The application's own icon.
QIcon AppIcon();
// The icon of an encrypted file.
QIcon EncryptedFileIcon();

}  // namespace res
