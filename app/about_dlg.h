// The about box: name, version and where to reach the makers.
#pragma once

#include <QDialog>

class QLabel;

namespace app {

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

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
