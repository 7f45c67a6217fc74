// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ribbon.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ribbon_panel_area.h"
#include "app/ribbon_split_button.h"
#include "panes/palette_colors.h"
#include "resources/commands.h"
#include "resources/strings.h"

namespace app {

using res::ElementKind;

namespace {

// Every colour but the key tips' comes from the palette, so that the ribbon
// reads under a dark theme as under a light one. The key tips carry their
// own colours on both sides, like tooltips.
const char* kStyle = R"(
app--Ribbon { background: palette(window); }
QWidget#RibbonTabRow { background: palette(window); }
QToolButton#RibbonAppButton { background: palette(highlight); color: palette(highlighted-text);
  font-weight: bold; border: 1px solid palette(dark); border-radius: 2px; padding: 3px 12px; }
QToolButton#RibbonAppButton::menu-indicator { image: none; }
QToolButton#RibbonTab { border: 1px solid palette(mid); border-bottom: none; padding: 3px 14px;
  background: palette(base); color: palette(text); }
QWidget#RibbonPanelArea { background: palette(base); border-top: 1px solid palette(mid);
  border-bottom: 1px solid palette(mid); }
QFrame#RibbonPanelPopup { background: palette(base); }
QFrame#RibbonPanel { border-right: 1px solid palette(midlight); }
QLabel#KeyTip { background: #fdfdf0; color: black; border: 1px solid #555; padding: 0px 3px;
  font-size: 8pt; }
)";

QString ToolTipOf(int id) {
  const QString title = res::TooltipTitleOf(static_cast<unsigned>(id));
  const QString prompt = res::PromptOf(static_cast<unsigned>(id));
  if (title.isEmpty()) return prompt;
  return QStringLiteral("<b>%1</b><br/>%2").arg(title.toHtmlEscaped(), prompt.toHtmlEscaped());
}

// The same for assistive technology, which reads tooltips as plain text.
QString PlainToolTipOf(int id) {
  const QString title = res::TooltipTitleOf(static_cast<unsigned>(id));
  const QString prompt = res::PromptOf(static_cast<unsigned>(id));
  return title.isEmpty() ? prompt : title + QStringLiteral(": ") + prompt;
}

}  // namespace

Ribbon::Ribbon(const ActionLookup& actionOf, QWidget* parent)
    : QWidget(parent), m_actionOf(actionOf) {
  setObjectName(QStringLiteral("Ribbon"));
  setStyleSheet(QString::fromLatin1(kStyle));
  setAttribute(Qt::WA_StyledBackground);
  const res::RibbonDefinition& def = res::Ribbon();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The quick access toolbar.
  auto* qat = new QWidget(this);
  qat->setObjectName(QStringLiteral("QuickAccessToolbar"));
  auto* qatLayout = new QHBoxLayout(qat);
  qatLayout->setContentsMargins(4, 2, 4, 2);
  qatLayout->setSpacing(2);
  auto* appIcon = new QLabel(qat);
  appIcon->setPixmap(res::AppIcon().pixmap(16, 16));
  qatLayout->addWidget(appIcon);
  int qatIndex = 1;
  for (int id : def.quickAccess) {
    auto* button = new QToolButton(qat);
    button->setDefaultAction(m_actionOf(id));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    qatLayout->addWidget(button);
    AddKeyTip(1, QString::number(qatIndex++), button,
              [button] { button->defaultAction()->trigger(); });
  }
  qatLayout->addStretch(1);
  outer->addWidget(qat);

  // The tab row: application button, the category tab, the help button.
  auto* tabRow = new QWidget(this);
  tabRow->setObjectName(QStringLiteral("RibbonTabRow"));
  auto* tabLayout = new QHBoxLayout(tabRow);
  tabLayout->setContentsMargins(4, 0, 4, 0);
  tabLayout->setSpacing(2);
  m_appButton = new QToolButton(tabRow);
  m_appButton->setObjectName(QStringLiteral("RibbonAppButton"));
  m_appButton->setText(tr("File"));
  m_appButton->setPopupMode(QToolButton::InstantPopup);
  auto* appMenu = new QMenu(m_appButton);
  for (const res::RibbonElement& item : def.appMenu) {
    QAction* action = m_actionOf(item.id);
    appMenu->addAction(action);
  }
  m_appButton->setMenu(appMenu);
  m_menus.insert(0, appMenu);
  tabLayout->addWidget(m_appButton);
  AddKeyTip(1, QString::fromLatin1(def.appButtonKeyTip), m_appButton,
            [this] { m_appButton->showMenu(); });

  m_homeTab = new QToolButton(tabRow);
  m_homeTab->setObjectName(QStringLiteral("RibbonTab"));
  m_homeTab->setText(res::RibbonText(def.categoryName));
  m_homeTab->setToolTip(tr("Double-click to minimise or restore the ribbon"));
  m_homeTab->installEventFilter(this);
  tabLayout->addWidget(m_homeTab);
  connect(m_homeTab, &QToolButton::clicked, this, [this] {
    if (IsMinimized()) m_panelArea->setVisible(!m_panelArea->isVisible());
  });
  AddKeyTip(1, QString::fromLatin1(def.categoryKeyTip), m_homeTab, [this] {
    if (IsMinimized()) SetMinimized(false);
    ShowKeyTips(2);
  });
  tabLayout->addStretch(1);

  auto* help = new QToolButton(tabRow);
  QAction* helpAction = m_actionOf(def.help.id);
  help->setDefaultAction(helpAction);
  help->setToolButtonStyle(Qt::ToolButtonIconOnly);
  help->setAutoRaise(true);
  tabLayout->addWidget(help);
  m_buttons.insert(def.help.id, help);
  AddKeyTip(1, QString::fromLatin1(def.help.keyTip), help,
            [help] { help->defaultAction()->trigger(); });
  outer->addWidget(tabRow);

  // The panels of the tab; they collapse into drop-down buttons when the
  // window is too narrow for all of them.
  m_panelArea = new RibbonPanelArea(this);
  for (const res::RibbonPanel& panel : def.panels) {
    QFrame* frame = BuildPanel(panel);
    // The collapsed group shows the picture of its first command that has one.
    QIcon icon;
    for (const res::RibbonElement& element : panel.elements)
      if (icon.isNull() && element.id != 0 && m_actionOf(element.id))
        icon = m_actionOf(element.id)->icon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileDialogListView);
    const int index = m_panelArea->PanelCount();
    m_panelArea->AddPanel(frame, res::RibbonText(panel.name), icon, panel.foldOrder);
    AddKeyTip(2, QString::fromLatin1(panel.keyTip), m_panelArea->CollapsedButton(index),
              [this, index] { m_panelArea->ShowPopup(index); });
  }
  outer->addWidget(m_panelArea);
  ApplyPaletteColors();

  qApp->installEventFilter(this);
  QTimer::singleShot(0, this, &Ribbon::DescribePlainly);
}

void Ribbon::DescribePlainly() {
  // Assistive technology reads a tooltip as it stands, tags and all: every
  // button says the same in plain text.
  static const QRegularExpression tags(QStringLiteral("<br\\s*/?>|<[^>]*>"));
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    const QString tip = button->toolTip();
    if (!button->accessibleDescription().isEmpty() || !tip.contains(QLatin1Char('<'))) continue;
    QString plain = tip;
    plain.replace(QRegularExpression(QStringLiteral("</b>\\s*<br\\s*/?>")), QStringLiteral(": "));
    plain.remove(tags);
    plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    button->setAccessibleDescription(plain);
  }
}

void Ribbon::ApplyPaletteColors() {
  // The captions sit on the panel area, whose background is the base colour.
  const QPalette& palette = m_panelArea->palette();
  const QColor caption =
      panes::CaptionColor(palette.color(QPalette::Text), palette.color(QPalette::Base));
  for (QLabel* label : m_captions) {
    QPalette own = label->palette();
    own.setColor(QPalette::WindowText, caption);
    label->setPalette(own);
  }
}

void Ribbon::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The style sheet is set while the ribbon is being built.
  if (m_panelArea &&
      (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
    ApplyPaletteColors();
}

Ribbon::~Ribbon() {
  if (qApp) qApp->removeEventFilter(this);
}

QFrame* Ribbon::BuildPanel(const res::RibbonPanel& panel) {
  auto* frame = new QFrame(m_panelArea);
  frame->setObjectName(QStringLiteral("RibbonPanel"));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(4, 2, 6, 1);
  layout->setSpacing(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  layout->addLayout(row, 1);

  QVBoxLayout* column = nullptr;
  int inColumn = 0;
  for (const res::RibbonElement& element : panel.elements) {
    const bool large = element.kind == ElementKind::LargeButton ||
                       element.kind == ElementKind::LargeSplitButton ||
                       element.kind == ElementKind::Separator;
    if (large) {
      if (column) column->addStretch(1);
      column = nullptr;
      inColumn = 0;
      row->addWidget(BuildElement(element, frame));
      continue;
    }
    if (!column || inColumn == 3) {
      if (column) column->addStretch(1);
      column = new QVBoxLayout;
      column->setSpacing(0);
      row->addLayout(column);
      inColumn = 0;
    }
    column->addWidget(BuildElement(element, frame));
    ++inColumn;
  }
  if (column) column->addStretch(1);

  auto* caption = new QLabel(res::RibbonText(panel.name), frame);
  caption->setObjectName(QStringLiteral("RibbonPanelCaption"));
  caption->setAlignment(Qt::AlignHCenter);
  caption->setContentsMargins(0, 2, 0, 0);  // room for the marks over capitals (Ö, É)
  layout->addWidget(caption);
  m_captions << caption;
  return frame;
}

QMenu* Ribbon::BuildMenu(const res::RibbonElement& element) {
  // The menu belongs to the ribbon, not to its button: it must not take on
  // the state of the button's command.
  auto* menu = new QMenu(this);
  for (const res::RibbonElement& item : element.menu) {
    QAction* action = m_actionOf(item.id);
    action->setProperty("keyTip", QString::fromLatin1(item.keyTip));
    menu->addAction(action);
  }
  menu->installEventFilter(this);
  m_menus.insert(element.id, menu);
  return menu;
}

QWidget* Ribbon::BuildElement(const res::RibbonElement& element, QWidget* parent) {
  const QString keyTip = QString::fromLatin1(element.keyTip);
  switch (element.kind) {
    case ElementKind::CheckBox: {
      QAction* action = m_actionOf(element.id);
      auto* box = new QCheckBox(res::RibbonText(element.text), parent);
      box->setToolTip(ToolTipOf(element.id));
      box->setAccessibleDescription(PlainToolTipOf(element.id));
      box->setStatusTip(action->statusTip());
      auto sync = [box, action] {
        box->setEnabled(action->isEnabled());
        box->setChecked(action->isChecked());
      };
      sync();
      connect(action, &QAction::changed, box, sync);
      connect(box, &QCheckBox::clicked, action, [action, sync] {
        action->trigger();
        sync();
      });
      m_checkBoxes.insert(element.id, box);
      AddKeyTip(2, keyTip, box, [box] {
        if (box->isEnabled()) box->click();
      });
      return box;
    }
    case ElementKind::Separator: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::VLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
    default:
      break;
  }
  const bool large =
      element.kind == ElementKind::LargeButton || element.kind == ElementKind::LargeSplitButton;
  const bool split =
      element.kind == ElementKind::SplitButton || element.kind == ElementKind::LargeSplitButton;
  QToolButton* button = nullptr;
  if (split) {
    button = new RibbonSplitButton(m_actionOf(element.id), BuildMenu(element), parent);
  } else {
    button = new QToolButton(parent);
    button->setDefaultAction(m_actionOf(element.id));
  }
  button->setAutoRaise(true);
  button->setAccessibleDescription(PlainToolTipOf(element.id));
  if (large) {
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(56);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  } else {
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  if (split) {
    AddKeyTip(2, keyTip, button, [button] { button->showMenu(); });
  } else {
    AddKeyTip(2, keyTip, button, [button] {
      if (button->defaultAction()->isEnabled()) button->defaultAction()->trigger();
    });
  }
  m_buttons.insert(element.id, button);
  return button;
}

void Ribbon::AddKeyTip(int level, const QString& tip, QWidget* target, std::function<void()> run) {
  m_keyTips[level].push_back(KeyTip{tip, target, std::move(run), nullptr});
}

void Ribbon::SetMinimized(bool minimized) {
  if (minimized == IsMinimized()) return;
  m_panelArea->setVisible(!minimized);
  m_bMinimized = minimized;
  emit HideFlagsChanged();
}

bool Ribbon::IsMinimized() const { return m_bMinimized; }

QStringList Ribbon::VisibleKeyTips() const {
  QStringList tips;
  if (m_keyTipLevel == 0) return tips;
  for (const KeyTip& k : m_keyTips[m_keyTipLevel])
    if (k.badge && k.badge->isVisible()) tips << k.tip;
  return tips;
}

void Ribbon::ShowKeyTips(int level) {
  HideKeyTips();
  if (level < 1 || level > 2) return;
  m_keyTipLevel = level;
  m_typed.clear();
  for (KeyTip& k : m_keyTips[level]) {
    if (!k.target || !k.target->isVisible()) continue;
    k.badge = new QLabel(k.tip, window());
    k.badge->setObjectName(QStringLiteral("KeyTip"));
    k.badge->setStyleSheet(styleSheet());
    k.badge->setEnabled(k.target->isEnabled());
    k.badge->adjustSize();
  }
  PlaceBadges();
}

void Ribbon::PlaceBadges() {
  if (m_keyTipLevel == 0) return;
  for (KeyTip& k : m_keyTips[m_keyTipLevel]) {
    if (!k.badge || !k.target) continue;
    // On the control's picture (or its check box), so that its caption
    // and the group's stay readable.
    const QRect r = k.target->rect();
    QPoint spot(r.center().x(), r.bottom());
    if (auto* button = qobject_cast<QToolButton*>(k.target.data())) {
      const QSize icon = button->iconSize();
      if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        spot = QPoint(r.center().x(), r.top() + 3 + icon.height() * 3 / 4);
      else if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        spot = QPoint(r.left() + 3 + icon.width() / 2, r.center().y());
    } else if (qobject_cast<QCheckBox*>(k.target.data())) {
      spot = QPoint(r.left() + 8, r.center().y());
    }
    QPoint anchor = k.target->mapTo(window(), spot);
    anchor -= QPoint(k.badge->width() / 2, k.badge->height() / 2);
    k.badge->move(anchor);
    k.badge->show();
    k.badge->raise();
  }
}

void Ribbon::HideKeyTips() {
  for (auto& level : m_keyTips)
    for (KeyTip& k : level) {
      delete k.badge;
      k.badge = nullptr;
    }
  m_keyTipLevel = 0;
  m_typed.clear();
}

bool Ribbon::KeyTipTyped(const QString& text) {
  if (m_keyTipLevel == 0 || text.isEmpty()) return false;
  const QString typed = m_typed + text.toUpper();
  bool prefix = false;
  for (KeyTip& k : m_keyTips[m_keyTipLevel]) {
    if (!k.badge) continue;
    if (k.tip == typed) {
      auto run = k.run;
      const int level = m_keyTipLevel;
      if (level == 1 && k.target == m_homeTab) {
        run();  // moves on to the tab's own key tips
        return true;
      }
      HideKeyTips();
      run();
      return true;
    }
    if (k.tip.startsWith(typed)) prefix = true;
  }
  if (prefix) {
    m_typed = typed;
    for (KeyTip& k : m_keyTips[m_keyTipLevel])
      if (k.badge) k.badge->setVisible(k.tip.startsWith(typed));
  }
  return true;  // while key tips show, keys go nowhere else
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_homeTab && event->type() == QEvent::MouseButtonDblClick) {
    SetMinimized(!IsMinimized());
    return true;
  }
  if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::KeyPress) {
    // The items of a split button's menu answer to their key tips.
    const QString text = static_cast<QKeyEvent*>(event)->text().toUpper();
    if (!text.isEmpty()) {
      for (QAction* action : menu->actions()) {
        if (action->property("keyTip").toString() == text && action->isEnabled()) {
          menu->close();
          action->trigger();
          return true;
        }
      }
    }
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // A chord with Alt goes to its shortcut and never shows key tips.
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) m_altArmed = false;
    return false;
  }
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
      break;
    default:
      return false;
  }
  if (!window()->isActiveWindow() || QApplication::activePopupWidget() ||
      QApplication::activeModalWidget())
    return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Alt) {
        m_altArmed = !key->isAutoRepeat() || m_altArmed;
        return false;
      }
      m_altArmed = false;
      if (m_keyTipLevel == 0) return false;
      if (key->key() == Qt::Key_Escape) {
        if (m_keyTipLevel == 2)
          ShowKeyTips(1);
        else
          HideKeyTips();
        return true;
      }
      return KeyTipTyped(key->text());
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Alt && m_altArmed) {
        m_altArmed = false;
        if (m_keyTipLevel == 0)
          ShowKeyTips(1);
        else
          HideKeyTips();
        return true;
      }
      return m_keyTipLevel != 0;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
      m_altArmed = false;
      if (m_keyTipLevel != 0) HideKeyTips();
      return false;
    case QEvent::Resize:
      if (watched == window()) PlaceBadges();
      return false;
    default:
      return false;
  }
}

}  // namespace app
