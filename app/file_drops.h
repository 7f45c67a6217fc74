// SPDX-License-Identifier: GPL-3.0-or-later
// Files dragged from other programs (or from the lists) and dropped anywhere
// on a window, or on one of its operation buttons. Installed on the window
// as an event filter; the files stay where they are, only their paths are read.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "app/command_line.h"

class QWidget;

namespace app {

class FileDrops : public QObject {
  Q_OBJECT
 public:
  // operationAt: the operation whose button is at a point of the window.
  // dropped: called after the drop has returned to the program the files
  // came from, which waits until then.
  FileDrops(QWidget* window, std::function<HandOverOperation(const QPoint&)> operationAt,
            std::function<void(const HandOver&)> dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
  std::function<HandOverOperation(const QPoint&)> m_operationAt;
  std::function<void(const HandOver&)> m_dropped;
};

}  // namespace app
