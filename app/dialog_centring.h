// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog of the main window opens centred on it, each time it opens:
// whatever its size, whichever dialog was open before, wherever it was left.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace app {

class DialogCentring : public QObject {
  Q_OBJECT
 public:
  // Watches the dialogs owned by mainWindow, directly or through another
  // dialog; the watch lives as long as mainWindow.
  explicit DialogCentring(QWidget* mainWindow);
  ~DialogCentring() override;

  // Puts dialog, at its present size, in the middle of mainWindow, kept on
  // mainWindow's screen.
  static void CentreOn(QWidget* dialog, const QWidget* mainWindow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Owns(const QWidget* dialog) const;

  QPointer<QWidget> m_mainWindow;
};

}  // namespace app
