// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_drops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>
#include <QWidget>

#include "panes/uri_list.h"

namespace app {

FileDrops::FileDrops(QWidget* window, OperationsAt operationsAt, Choose choose,
                     std::function<void(const HandOver&)> dropped)
    : QObject(window),
      m_window(window),
      m_operationsAt(std::move(operationsAt)),
      m_choose(std::move(choose)),
      m_dropped(std::move(dropped)) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      if (panes::LocalPathsOf(enter->mimeData()).empty()) {
        enter->ignore();
        return true;
      }
      // The files stay where they are: Lockwren only reads their paths.
      enter->setDropAction(Qt::CopyAction);
      enter->accept();
      return true;
    }
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      move->setDropAction(Qt::CopyAction);
      move->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      HandOver handOver;
      handOver.paths = panes::LocalPathsOf(drop->mimeData());
      if (handOver.paths.empty()) {
        drop->ignore();
        return true;
      }
      const QPoint at = drop->position().toPoint();
      const std::vector<HandOverOperation> operations = m_operationsAt(at);
      if (operations.size() == 1) handOver.operation = operations.front();
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // The program the files came from waits until the drop returns: the
      // dialogs come after it, and so does the question which operation a
      // drop on a folded group of buttons starts.
      QTimer::singleShot(0, this, [this, handOver, operations, at]() mutable {
        if (operations.size() > 1) handOver.operation = m_choose(operations, at);
        m_dropped(handOver);
      });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace app
