// SPDX-License-Identifier: GPL-3.0-or-later
// Asks for the password of an encryption (typed twice) or a decryption.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace operations {

class CPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CPasswordDlg(QWidget* parent = nullptr);
  ~CPasswordDlg() override;

  // OPERATION_ENCRYPT or OPERATION_DECRYPT; set before showing.
  int nOperation = 0;
  QString strPassword;
  QString strVerify;

  // Overwrites both passwords, in the members and in the fields, and empties them.
  void WipePasswords();

  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* VerifyEdit() const { return m_verify; }
  QLabel* VerifyLabel() const { return m_verifyLabel; }

  int exec() override;

 public slots:
  void accept() override;

 private:
  void Refuse(unsigned textId);
  void MembersToControls();

  QLineEdit* m_password;
  QLineEdit* m_verify;
  QLabel* m_verifyLabel;
};

// Overwrites the characters of a string before emptying it.
void WipeString(QString* text);

}  // namespace operations
