// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ribbon_split_button.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace app {

RibbonSplitButton::RibbonSplitButton(QAction* command, QMenu* menu, QWidget* parent)
    : QToolButton(parent), m_command(command) {
  // The button does not take the command as its default action: that would
  // tie the whole button, arrow and menu included, to the command's state.
  setMenu(menu);
  setPopupMode(QToolButton::MenuButtonPopup);
  connect(command, &QAction::changed, this, &RibbonSplitButton::SyncWithCommand);
  connect(this, &QToolButton::clicked, this, [this] {
    if (IsFaceEnabled()) m_command->trigger();
  });
  SyncWithCommand();
}

bool RibbonSplitButton::IsFaceEnabled() const { return m_command && m_command->isEnabled(); }

void RibbonSplitButton::SyncWithCommand() {
  if (!m_command) return;
  setText(m_command->iconText());
  setIcon(m_command->icon());
  setToolTip(m_command->toolTip());
  setStatusTip(m_command->statusTip());
  setWhatsThis(m_command->whatsThis());
  update();
}

QRect RibbonSplitButton::ArrowRect() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void RibbonSplitButton::paintEvent(QPaintEvent* event) {
  if (IsFaceEnabled()) return QToolButton::paintEvent(event);
  // The face greyed, the arrow as it is.
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QRect arrow = ArrowRect();
  QStyleOptionToolButton face = option;
  face.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken |
                  QStyle::State_On | QStyle::State_Raised);
  face.activeSubControls = QStyle::SC_None;
  face.palette.setCurrentColorGroup(QPalette::Disabled);
  painter.save();
  painter.setClipRegion(QRegion(rect()).subtracted(arrow));
  painter.drawComplexControl(QStyle::CC_ToolButton, face);
  painter.restore();
  painter.setClipRect(arrow);
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void RibbonSplitButton::mousePressEvent(QMouseEvent* event) {
  // A press on a disabled face does nothing; the arrow always answers.
  if (!IsFaceEnabled() && event->button() == Qt::LeftButton &&
      !ArrowRect().contains(event->position().toPoint())) {
    event->accept();
    return;
  }
  QToolButton::mousePressEvent(event);
}

void RibbonSplitButton::keyPressEvent(QKeyEvent* event) {
  // With the face disabled, the keys that would press it open the menu.
  if (!IsFaceEnabled() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter)) {
    showMenu();
    return;
  }
  QToolButton::keyPressEvent(event);
}

}  // namespace app
