// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_dlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "panes/pane_services.h"
#include "panes/shell_execute.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"

namespace app {
namespace {

QLabel* MakeLink(const QString& text, const QString& url, const panes::PaneServices* services,
                 QWidget* parent) {
  auto* link = new QLabel(
      QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()),
      parent);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setOpenExternalLinks(false);
  link->setToolTip(QString());
  QObject::connect(link, &QLabel::linkActivated, parent, [services, parent](const QString& href) {
    panes::ShellExecuteVerb(services, parent, "open", QUrl(href));
  });
  return link;
}

}  // namespace

QString CAboutDlg::WebsiteUrl() { return QStringLiteral("https://") + res::WebsiteAddress(); }

QString CAboutDlg::EmailUrl() {
  return QStringLiteral("mailto:") + res::SupportEmail() +
         QStringLiteral("?subject=About%20Lockwren");
}

CAboutDlg::CAboutDlg(const panes::PaneServices* services, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("About Lockwren"));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* icon = new QLabel(this);
  icon->setPixmap(res::AppIcon().pixmap(40, 40));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* texts = new QGridLayout;
  texts->setVerticalSpacing(3);
  texts->addWidget(new QLabel(res::LoadString(res::AFX_IDS_APP_TITLE), this), 0, 0, 1, 2);
  texts->addWidget(new QLabel(tr("Version %1 (64-bit)").arg(QLatin1String(LOCKWREN_VERSION)), this),
                   1, 0, 1, 2);
  texts->addWidget(new QLabel(tr("Copyright \u00A9 2025 Hollowmere"), this), 2, 0, 1, 2);
  // Lockwren is free software; the line a closed program would spend on its
  // reserved rights names the licence instead.
  texts->addWidget(new QLabel(tr("Licence: GNU GPL version 3 or later"), this), 3, 0, 1, 2);
  texts->addWidget(new QLabel(tr("Website:"), this), 4, 0);
  m_website = MakeLink(res::WebsiteAddress(), WebsiteUrl(), services, this);
  texts->addWidget(m_website, 4, 1);
  texts->addWidget(new QLabel(tr("Email:"), this), 5, 0);
  m_email = MakeLink(res::SupportEmail(), EmailUrl(), services, this);
  texts->addWidget(m_email, 5, 1);
  texts->setColumnStretch(1, 1);

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(14);
  layout->addWidget(icon);
  layout->addLayout(texts, 1);
  layout->addLayout(buttons);
  ok->setFocus();
}

}  // namespace app
