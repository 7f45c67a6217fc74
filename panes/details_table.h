// SPDX-License-Identifier: GPL-3.0-or-later
// The details layout of a file list: one row per entry under a header of
// columns. A table rather than a tree, because a tree lays out every one of
// its rows whenever rows come or go, and a folder of a million entries
// would then hold the window for the better part of a second; a table of
// rows of one height costs next to nothing per row.
#pragma once

#include <QTableView>

namespace panes {

class DetailsTable : public QTableView {
  Q_OBJECT
 public:
  explicit DetailsTable(QWidget* parent = nullptr);

 protected:
  // The keys of a list, not of a spreadsheet: Home and End go to the first
  // and last entry, Left and Right scroll the columns into view.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void changeEvent(QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // The height of every row follows the font and the icon size.
  void FitRowHeight();
};

}  // namespace panes
