// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/password_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "engine/operation.h"
#include "operations/task_dialog.h"
#include "platform/secret.h"
#include "resources/strings.h"

namespace operations {

void WipeString(QString* text) {
  if (!text->isEmpty()) {
    // data() detaches first, so this overwrites our own copy.
    platform::Cleanse(text->data(), static_cast<std::size_t>(text->size()) * sizeof(QChar));
  }
  text->clear();
}

namespace {
void WipeField(QLineEdit* edit) {
  // Best effort: the field lets go of its text, and its undo history with it.
  edit->setText(QString(edit->text().size(), QChar(u' ')));
  edit->clear();
}
}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  setWindowIcon(QIcon(":/lockwren/icons/lockwren.svg"));
  m_password = new QLineEdit;
  m_verify = new QLineEdit;
  for (QLineEdit* edit : {m_password, m_verify}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(HorizontalDialogUnits(this, 196));
  }
  auto* passwordLabel = new QLabel(tr("Enter password:"));
  passwordLabel->setBuddy(m_password);
  m_verifyLabel = new QLabel(tr("Verify password:"));
  m_verifyLabel->setBuddy(m_verify);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDlg::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(passwordLabel, 0, 0);
  layout->addWidget(m_password, 1, 0);
  layout->addWidget(m_verifyLabel, 2, 0);
  layout->addWidget(m_verify, 3, 0);
  layout->addWidget(buttons, 4, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setTabOrder(m_password, m_verify);
}

CPasswordDlg::~CPasswordDlg() { WipePasswords(); }

int CPasswordDlg::exec() {
  const bool decrypting = nOperation == OPERATION_DECRYPT;
  m_verify->setEnabled(!decrypting);
  m_verifyLabel->setEnabled(!decrypting);
  MembersToControls();
  m_password->setFocus();
  return QDialog::exec();
}

void CPasswordDlg::accept() {
  m_password->setFocus();
  strPassword = m_password->text();
  strVerify = m_verify->text();
  if (nOperation == OPERATION_ENCRYPT) {
    if (strPassword.isEmpty() || strVerify.isEmpty()) return Refuse(res::IDS_BLANK_PASSWORD);
    if (strPassword != strVerify) return Refuse(res::IDS_VERIFY_FAILED);
  } else if (nOperation == OPERATION_DECRYPT && strPassword.isEmpty()) {
    return Refuse(res::IDS_BLANK_PASSWORD);
  }
  WipeField(m_password);
  WipeField(m_verify);
  QDialog::accept();
}

void CPasswordDlg::Refuse(unsigned textId) {
  QMessageBox::critical(this, res::LoadString(res::AFX_IDS_APP_TITLE), res::LoadString(textId));
  WipePasswords();
  m_password->setFocus();
}

void CPasswordDlg::MembersToControls() {
  m_password->setText(strPassword);
  m_verify->setText(strVerify);
}

void CPasswordDlg::WipePasswords() {
  // The fields first: while they share a member's characters, overwriting
  // the member would only overwrite a fresh copy of them.
  WipeField(m_password);
  WipeField(m_verify);
  WipeString(&strPassword);
  WipeString(&strVerify);
}

}  // namespace operations
