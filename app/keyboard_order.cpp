// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keyboard_order.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QListView>
#include <QWidget>
#include <vector>

#include "app/bars.h"
#include "app/main_frame.h"
#include "app/ribbon.h"
#include "panes/shell_tree_ctrl.h"

namespace app {

void SetKeyboardOrder(CMainFrame* frame) {
  for (QAbstractButton* button : frame->GetNavigationBar()->findChildren<QAbstractButton*>())
    button->setFocusPolicy(Qt::NoFocus);
  std::vector<QWidget*> order = {frame->GetFolderTree()};
  // Both layouts of each list, the one showing taking the keys.
  for (panes::ShellListView* list : {static_cast<panes::ShellListView*>(frame->FilesList()),
                                     static_cast<panes::ShellListView*>(frame->EncryptedList())}) {
    order.push_back(list->DetailsView());
    order.push_back(list->IconView());
  }
  for (QAbstractButton* button : frame->GetRibbon()->findChildren<QAbstractButton*>())
    if (button->focusPolicy() & Qt::TabFocus) order.push_back(button);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  // A start that selected a file has put the keyboard there already.
  if (!frame->focusWidget()) frame->FilesList()->setFocus(Qt::OtherFocusReason);
}

}  // namespace app
