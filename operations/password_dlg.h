// SPDX-License-Identifier: GPL-3.0-or-later
// Asks for the password of an encryption (typed twice) or a decryption.
// Encrypting, it also offers the hardened format and says how long one GPU
// would need to guess the password in the format chosen.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "engine/lwx2_keys.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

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
  // Encrypting: the format the files will be written in, read from the
  // settings when the dialog opens; the check box changes both at once.
  int nFormat = 1;
  // The cost format 2 will use, for the estimate.
  lwx2::KdfCost kdfCost = lwx2::kDefaultKdfCost;

  // Where the state of Caps Lock comes from; nothing: unknown, and only
  // the letters typed tell. By default the display server, when it can.
  using CapsLockQuery = std::function<std::optional<bool>()>;
  void SetCapsLockQuery(CapsLockQuery query) { m_capsLockQuery = std::move(query); }

  // Overwrites both passwords, in the members and in the fields, and empties them.
  void WipePasswords();

  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* VerifyEdit() const { return m_verify; }
  QLabel* VerifyLabel() const { return m_verifyLabel; }
  QCheckBox* HardenedFormatBox() const { return m_hardened; }
  QCheckBox* ShowPasswordsBox() const { return m_showPasswords; }
  QProgressBar* StrengthMeter() const { return m_meter; }
  QLabel* StrengthWord() const { return m_strengthWord; }
  QLabel* GuessTimeLabel() const { return m_guessTime; }
  QLabel* WeakWarning() const { return m_weakWarning; }
  QLabel* CapsLockWarning() const { return m_capsLock; }

  int exec() override;

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refuse(unsigned textId);
  void MembersToControls();
  void ShowEncryptionParts(bool encrypting);
  void FormatChosen(bool hardened);
  // The meter, its word, the time in words and the warning, for the
  // password in the field and the format chosen.
  void UpdateStrength();
  // typed: what the last letter typed says, when it says anything.
  void UpdateCapsLock(std::optional<bool> typed);

  QLineEdit* m_password;
  QLineEdit* m_verify;
  QLabel* m_verifyLabel;
  QCheckBox* m_showPasswords;
  QLabel* m_capsLock;
  QLabel* m_strengthLabel;
  QProgressBar* m_meter;
  QLabel* m_strengthWord;
  QLabel* m_guessTime;
  QLabel* m_weakWarning;
  QCheckBox* m_hardened;
  CapsLockQuery m_capsLockQuery;
  std::optional<bool> m_capsOn;
};

// Overwrites the characters of a string before emptying it.
void WipeString(QString* text);

}  // namespace operations
