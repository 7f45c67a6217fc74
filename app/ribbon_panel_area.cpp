// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ribbon_panel_area.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <numeric>

namespace app {
namespace {

constexpr int kMargin = 2;
constexpr int kCollapsedIconSize = 32;

// A group collapsed into one button, with the small arrow of a button that
// opens a menu.
class CollapsedPanelButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
  }
};

}  // namespace

RibbonPanelArea::RibbonPanelArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RibbonPanelArea"));
  setAttribute(Qt::WA_StyledBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RibbonPanelArea::AddPanel(QFrame* panel, const QString& name, const QIcon& icon,
                               int foldOrder) {
  Slot slot;
  slot.panel = panel;
  slot.foldOrder = foldOrder;
  panel->setParent(this);

  slot.button = new CollapsedPanelButton(this);
  slot.button->setObjectName(QStringLiteral("RibbonCollapsedPanel"));
  slot.button->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
  slot.button->setIcon(icon);
  slot.button->setIconSize(QSize(kCollapsedIconSize, kCollapsedIconSize));
  slot.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  slot.button->setAutoRaise(true);
  slot.button->setArrowType(Qt::NoArrow);
  slot.button->setToolTip(name);
  slot.button->hide();

  slot.popup = new QFrame(this, Qt::Popup);
  slot.popup->setObjectName(QStringLiteral("RibbonPanelPopup"));
  slot.popup->setFrameShape(QFrame::StyledPanel);
  slot.popup->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QHBoxLayout(slot.popup);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

  const int index = static_cast<int>(m_panels.size());
  connect(slot.button, &QToolButton::clicked, this, [this, index] { ShowPopup(index); });
  // A command chosen in the popup closes it, as a menu would.
  for (QToolButton* button : panel->findChildren<QToolButton*>()) {
    connect(button, &QToolButton::clicked, slot.popup, &QWidget::hide);
    if (QMenu* menu = button->menu()) connect(menu, &QMenu::triggered, slot.popup, &QWidget::hide);
  }
  m_panels.push_back(slot);
  updateGeometry();
  Arrange();
}

bool RibbonPanelArea::IsCollapsed(int panel) const {
  return panel >= 0 && panel < PanelCount() && m_panels[static_cast<std::size_t>(panel)].collapsed;
}

QToolButton* RibbonPanelArea::CollapsedButton(int panel) const {
  return m_panels.at(static_cast<std::size_t>(panel)).button;
}

QFrame* RibbonPanelArea::Panel(int panel) const {
  return m_panels.at(static_cast<std::size_t>(panel)).panel;
}

QWidget* RibbonPanelArea::Popup(int panel) const {
  return m_panels.at(static_cast<std::size_t>(panel)).popup;
}

void RibbonPanelArea::ShowPopup(int panel) {
  if (!IsCollapsed(panel)) return;
  const Slot& slot = m_panels[static_cast<std::size_t>(panel)];
  slot.popup->adjustSize();
  QPoint at = slot.button->mapToGlobal(QPoint(0, slot.button->height()));
  // Kept on the screen at its right edge.
  if (const QScreen* screen = slot.button->screen()) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() - slot.popup->width())));
  }
  slot.popup->move(at);
  slot.popup->show();
}

int RibbonPanelArea::FullWidth(const Slot& slot) const { return slot.panel->sizeHint().width(); }

int RibbonPanelArea::CollapsedWidth(const Slot& slot) const {
  return slot.button->sizeHint().width();
}

QSize RibbonPanelArea::sizeHint() const {
  int width = 2 * kMargin;
  int height = 0;
  for (const Slot& slot : m_panels) {
    width += FullWidth(slot);
    height = std::max({height, slot.panel->sizeHint().height(), slot.button->sizeHint().height()});
  }
  return {width, height + 2 * kMargin};
}

QSize RibbonPanelArea::minimumSizeHint() const {
  int width = 2 * kMargin;
  for (const Slot& slot : m_panels) width += CollapsedWidth(slot);
  return {width, sizeHint().height()};
}

void RibbonPanelArea::SetCollapsed(Slot& slot, bool collapsed) {
  if (slot.collapsed == collapsed) return;
  slot.collapsed = collapsed;
  if (collapsed) {
    slot.popup->layout()->addWidget(slot.panel);
    slot.panel->show();
    slot.button->show();
  } else {
    slot.popup->hide();
    slot.popup->layout()->removeWidget(slot.panel);
    slot.panel->setParent(this);
    slot.panel->show();
    slot.button->hide();
  }
}

void RibbonPanelArea::Arrange() {
  if (m_bArranging) return;
  m_bArranging = true;
  // Collapse the least used groups first until the rest fits.
  const int available = width() - 2 * kMargin;
  int needed = 0;
  for (const Slot& slot : m_panels) needed += FullWidth(slot);
  std::vector<std::size_t> order(m_panels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    if (m_panels[a].foldOrder != m_panels[b].foldOrder)
      return m_panels[a].foldOrder < m_panels[b].foldOrder;
    return a > b;
  });
  std::vector<bool> collapse(m_panels.size(), false);
  for (std::size_t i : order) {
    if (needed <= available) break;
    collapse[i] = true;
    needed -= FullWidth(m_panels[i]) - CollapsedWidth(m_panels[i]);
  }
  bool changed = false;
  int x = kMargin;
  const int height = this->height() - 2 * kMargin;
  for (std::size_t i = 0; i < m_panels.size(); ++i) {
    Slot& slot = m_panels[i];
    changed = changed || slot.collapsed != collapse[i];
    SetCollapsed(slot, collapse[i]);
    if (slot.collapsed) {
      slot.button->setGeometry(x, kMargin, CollapsedWidth(slot), height);
      x += CollapsedWidth(slot);
    } else {
      slot.panel->setGeometry(x, kMargin, FullWidth(slot), height);
      x += FullWidth(slot);
    }
  }
  m_bArranging = false;
  if (changed) emit CollapsedChanged();
}

void RibbonPanelArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

bool RibbonPanelArea::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      updateGeometry();
      Arrange();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

}  // namespace app
