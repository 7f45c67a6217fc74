// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bars.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLocale>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "resources/strings.h"

namespace app {

CaptionBar::CaptionBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("CaptionBar"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Plain);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 3, 8, 3);
  m_label = new QLabel(res::LoadString(res::IDS_CAPTION_FILES), this);
  QFont bold = m_label->font();
  bold.setBold(true);
  m_label->setFont(bold);
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(m_label);
  m_path = new QLabel(this);
  m_path->setObjectName(QStringLiteral("CaptionFolder"));
  m_path->setTextFormat(Qt::PlainText);
  m_path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_path, 1);
}

void CaptionBar::SetFolder(const QString& path) {
  m_folder = path;
  m_path->setAccessibleName(path);
  m_path->setToolTip(path);
  ShowFolder();
}

void CaptionBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ShowFolder();
}

void CaptionBar::ShowFolder() {
  m_path->setText(
      m_path->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, std::max(0, m_path->width())));
}

COutlookBar::COutlookBar(QWidget* parent)
    : QDockWidget(res::LoadString(res::IDS_SHORTCUTS), parent) {
  setObjectName(QStringLiteral("NavigationBar"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pages = new QStackedWidget(body);
  m_buttons = new QWidget(body);
  auto* buttonLayout = new QVBoxLayout(m_buttons);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->setSpacing(0);
  layout->addWidget(m_pages, 1);
  layout->addWidget(m_buttons);
  setWidget(body);
  toggleViewAction()->setText(PaneName());
}

QString COutlookBar::PaneName() const { return res::LoadString(res::IDS_OUTLOOKBAR); }

void COutlookBar::AddPage(QWidget* page, const QString& caption, const QIcon& icon) {
  const int index = m_pages->addWidget(page);
  auto* button = new QToolButton(m_buttons);
  button->setObjectName(QStringLiteral("OutlookPageButton"));
  button->setText(caption);
  button->setIcon(icon);
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setCheckable(true);
  button->setChecked(index == m_pages->currentIndex());
  button->setToolTip(caption);
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  m_buttons->layout()->addWidget(button);
  connect(button, &QToolButton::clicked, this, [this, index] { ShowPage(index); });
}

int COutlookBar::PageCount() const { return m_pages->count(); }

QString COutlookBar::PageCaption(int page) const {
  auto* item = m_buttons->layout()->itemAt(page);
  auto* button = item ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
  return button ? button->text() : QString();
}

void COutlookBar::ShowPage(int page) {
  m_pages->setCurrentIndex(page);
  for (int i = 0; i < m_buttons->layout()->count(); ++i)
    if (auto* button = qobject_cast<QToolButton*>(m_buttons->layout()->itemAt(i)->widget()))
      button->setChecked(i == page);
}

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusBar"));
  m_ready = new QLabel(res::LoadString(res::AFX_IDS_IDLEMESSAGE), this);
  m_ready->setAccessibleName(res::LoadString(res::IDS_INFORMATION_PANE));
  m_info = new QLabel(this);
  m_info->hide();
  m_clock = new QLabel(this);
  m_clock->setAccessibleName(res::LoadString(res::IDS_CLOCK_PANE));
  m_clock->setAlignment(Qt::AlignCenter);
  addWidget(m_ready, 1);
  addWidget(m_info, 1);
  addPermanentWidget(m_clock);
  setToolTipDuration(0);
  m_clock->setToolTip(QString());
}

void CStatusBar::SetClockText(const QString& text) {
  m_clock->setText(text);
  m_clock->setMinimumWidth(std::max(m_clock->minimumWidth(), m_clock->sizeHint().width()));
}

void CStatusBar::SetInformation(const QString& text) {
  m_strInformation = text;
  Show();
}

void CStatusBar::SetPaneText(const QString& text) {
  m_strPane = text;
  Show();
}

void CStatusBar::SetPrompt(const QString& text) {
  m_strPrompt = text;
  Show();
}

void CStatusBar::Show() {
  // The bar's own temporary message is never used: it would be drawn over
  // the panes.
  if (!currentMessage().isEmpty()) clearMessage();
  const bool information = !m_strInformation.isEmpty();
  m_info->setText(m_strInformation);
  m_ready->setText(!m_strPrompt.isEmpty() ? m_strPrompt
                   : !m_strPane.isEmpty() ? m_strPane
                                          : res::LoadString(res::AFX_IDS_IDLEMESSAGE));
  m_info->setVisible(information);
  m_ready->setVisible(!information);
  m_clock->setVisible(!information);
}

QString FormatClock(const QDateTime& when) {
  if (!when.isValid()) return QCoreApplication::translate("app::CStatusBar", "Invalid DateTime");
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // The long format may name the time zone; the clock shows none.
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
  QDateTime whole = when;
  whole.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
  return locale.toString(whole.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(whole.time(), timeFormat.trimmed());
}

}  // namespace app
