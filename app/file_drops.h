// SPDX-License-Identifier: GPL-3.0-or-later
// Files dragged from other programs (or from the lists) and dropped anywhere
// on a window, or on one of its operation buttons. Installed on the window
// as an event filter; the files stay where they are, only their paths are read.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

#include "app/command_line.h"

class QWidget;

namespace app {

class FileDrops : public QObject {
  Q_OBJECT
 public:
  // operationsAt: the operations a drop at a point of the window can
  // start: none, the one whose button is there, or those of a folded group
  // of buttons. choose: asks which of several the user wants (kShow for
  // none of them). dropped: called after the drop has returned to the
  // program the files came from, which waits until then.
  using OperationsAt = std::function<std::vector<HandOverOperation>(const QPoint&)>;
  using Choose =
      std::function<HandOverOperation(const std::vector<HandOverOperation>&, const QPoint&)>;
  FileDrops(QWidget* window, OperationsAt operationsAt, Choose choose,
            std::function<void(const HandOver&)> dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
  OperationsAt m_operationsAt;
  Choose m_choose;
  std::function<void(const HandOver&)> m_dropped;
};

}  // namespace app
