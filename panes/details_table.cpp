// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/details_table.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace panes {

DetailsTable::DetailsTable(QWidget* parent) : QTableView(parent) {
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list for the next control, as in any file manager.
  setTabKeyNavigation(false);
  connect(this, &QAbstractItemView::iconSizeChanged, this, &DetailsTable::FitRowHeight);
  FitRowHeight();
}

void DetailsTable::FitRowHeight() {
  // As tall as an entry's icon or text, with the room a tree's row leaves.
  const int content = std::max(iconSize().height(), fontMetrics().height());
  const int height = content + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameVMargin) + 1);
  verticalHeader()->setMinimumSectionSize(height);
  verticalHeader()->setDefaultSectionSize(height);
}

void DetailsTable::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitRowHeight();
}

void DetailsTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The focus frame stays on the entry's name, whichever column was clicked.
  if (current.isValid() && current.column() != 0 && selectionModel())
    selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
}

QModelIndex DetailsTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const int rows = model() ? model()->rowCount(rootIndex()) : 0;
  const int column = current.isValid() ? current.column() : 0;
  switch (action) {
    case MoveHome:
      return rows > 0 ? model()->index(0, column, rootIndex()) : QModelIndex();
    case MoveEnd:
      return rows > 0 ? model()->index(rows - 1, column, rootIndex()) : QModelIndex();
    case MoveLeft:
    case MoveRight: {
      QScrollBar* bar = horizontalScrollBar();
      const int step = action == MoveLeft ? -bar->singleStep() : bar->singleStep();
      bar->setValue(bar->value() + step);
      return current;
    }
    default:
      return QTableView::moveCursor(action, modifiers);
  }
}

}  // namespace panes
