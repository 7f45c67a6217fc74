// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: name, version and where to reach the makers.
#pragma once

#include <QDialog>

class QLabel;

namespace panes {
struct PaneServices;
}

namespace app {

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  // services: where the links are opened and their failures shown.
  explicit CAboutDlg(const panes::PaneServices* services = nullptr, QWidget* parent = nullptr);

  // The address each link opens.
  static QString WebsiteUrl();
  static QString EmailUrl();

  QLabel* WebsiteLink() const { return m_website; }
  QLabel* EmailLink() const { return m_email; }

 private:
  QLabel* m_website;
  QLabel* m_email;
};

}  // namespace app
