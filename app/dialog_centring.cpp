// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_centring.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <algorithm>

namespace app {

DialogCentring::DialogCentring(QWidget* mainWindow)
    : QObject(mainWindow), m_mainWindow(mainWindow) {
  qApp->installEventFilter(this);
}

DialogCentring::~DialogCentring() {
  if (qApp) qApp->removeEventFilter(this);
}

bool DialogCentring::Owns(const QWidget* dialog) const {
  for (const QWidget* owner = dialog->parentWidget(); owner;
       owner = owner->window()->parentWidget()) {
    if (owner->window() == m_mainWindow) return true;
  }
  return false;
}

void DialogCentring::CentreOn(QWidget* dialog, const QWidget* mainWindow) {
  // The size the dialog opens with: its layout settles it now, and a dialog
  // the user has not resized takes its preferred size.
  if (QLayout* layout = dialog->layout()) layout->activate();
  if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
  // The window manager's frame around the dialog is not known before it
  // shows: the main window's frame stands in for it.
  const QRect owner = mainWindow->frameGeometry();
  const QRect inner = mainWindow->geometry();
  const QSize frame(owner.width() - inner.width(), owner.height() - inner.height());
  const QSize outer = dialog->size() + frame;
  QPoint topLeft = owner.center() - QPoint(outer.width() / 2, outer.height() / 2);
  if (const QScreen* screen = mainWindow->screen()) {
    const QRect area = screen->availableGeometry();
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - outer.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - outer.height())));
  }
  dialog->move(topLeft);
}

bool DialogCentring::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes before the window is mapped: the dialog appears
  // where it is put here.
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow() || !qobject_cast<QDialog*>(widget) || !m_mainWindow ||
      widget == m_mainWindow || !m_mainWindow->isVisible() || !Owns(widget))
    return false;
  CentreOn(widget, m_mainWindow);
  return false;
}

}  // namespace app
