// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/password_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtGlobal>
#include <array>
#include <cmath>

#include "engine/operation.h"
#include "engine/password_estimate.h"
#include "operations/duration_words.h"
#include "operations/task_dialog.h"
#include "platform/caps_lock.h"
#include "platform/password_strength.h"
#include "platform/secret.h"
#include "resources/strings.h"
#include "settings/profile.h"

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

constexpr double kDayLog10 = 4.936513742478893;   // log10(86400)
constexpr double kYearLog10 = 7.499077262780157;  // log10(365.25 * 86400)

// How the meter names a password, by the time one GPU would need for it
// in the format chosen; the second step is where the warning begins.
struct Grade {
  double belowSecondsLog10;
  unsigned word;
  const char* color;
};
const std::array<Grade, 5> kGrades = {{
    {kDayLog10, res::IDS_STRENGTH_VERY_WEAK, "#c62828"},
    {kYearLog10 + 2, res::IDS_STRENGTH_WEAK, "#ef6c00"},
    {kYearLog10 + 4, res::IDS_STRENGTH_FAIR, "#f9a825"},
    {kYearLog10 + 6, res::IDS_STRENGTH_STRONG, "#7cb342"},
    {HUGE_VAL, res::IDS_STRENGTH_VERY_STRONG, "#2e7d32"},
}};
// The meter is full at a million years.
constexpr double kMeterFullLog10 = kYearLog10 + 6;
constexpr int kMeterSteps = 100;

const Grade& GradeOf(double secondsLog10) {
  for (const Grade& grade : kGrades)
    if (secondsLog10 < grade.belowSecondsLog10) return grade;
  return kGrades.back();
}

// The guesses zxcvbn expects for the text of a field; the copies made on
// the way are wiped.
double GuessesLog10(const QLineEdit* edit) {
  QString text = edit->text();
  QByteArray utf8 = text.toUtf8();
  WipeString(&text);
  const double guesses = platform::PasswordGuessesLog10({utf8.constData(), size_t(utf8.size())});
  std::fill(utf8.begin(), utf8.end(), '\0');
  return guesses;
}

// What a typed letter says of Caps Lock: a capital without Shift, or a
// small letter with it. Nothing for keys whose text has no case.
std::optional<bool> CapsLockFromKey(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.size() != 1 || !text[0].isLetter() || text[0].toUpper() == text[0].toLower())
    return std::nullopt;
  const bool shift = key.modifiers().testFlag(Qt::ShiftModifier);
  return text[0].isUpper() != shift;
}

QLabel* WrappingLabel(int width) {
  auto* label = new QLabel;
  label->setWordWrap(true);
  label->setFixedWidth(width);
  return label;
}

}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent) {
  // Only a window on X can ask X; elsewhere the letters typed tell.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    m_capsLockQuery = [] { return platform::CapsLockOn(); };
  setWindowTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
  setWindowIcon(QIcon(":/lockwren/icons/lockwren.svg"));
  m_password = new QLineEdit;
  m_verify = new QLineEdit;
  for (QLineEdit* edit : {m_password, m_verify}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(HorizontalDialogUnits(this, 196));
    edit->installEventFilter(this);
  }
  auto* passwordLabel = new QLabel(tr("Enter password:"));
  passwordLabel->setBuddy(m_password);
  m_verifyLabel = new QLabel(tr("Verify password:"));
  m_verifyLabel->setBuddy(m_verify);

  m_showPasswords = new QCheckBox(res::LoadString(res::IDS_SHOW_PASSWORDS));
  connect(m_showPasswords, &QCheckBox::toggled, this, [this](bool show) {
    for (QLineEdit* edit : {m_password, m_verify})
      edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
  });
  m_capsLock = new QLabel(res::LoadString(res::IDS_CAPS_LOCK_ON));
  m_capsLock->setObjectName(QStringLiteral("CapsLockWarning"));
  m_capsLock->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
  // Hidden but keeping its place: the dialog does not jump when it shows.
  QSizePolicy keepPlace = m_capsLock->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  m_capsLock->setSizePolicy(keepPlace);
  m_capsLock->hide();

  m_hardened = new QCheckBox(res::LoadString(res::IDS_HARDENED_FORMAT));
  connect(m_hardened, &QCheckBox::clicked, this, &CPasswordDlg::FormatChosen);

  // The texts under the meter wrap at the width of the widest line above.
  const int width = std::max(m_password->minimumWidth(), m_hardened->sizeHint().width());
  m_strengthLabel = new QLabel(res::LoadString(res::IDS_PASSWORD_STRENGTH));
  m_meter = new QProgressBar;
  m_meter->setRange(0, kMeterSteps);
  m_meter->setTextVisible(false);
  m_meter->setMaximumHeight(m_strengthLabel->sizeHint().height() * 2 / 3);
  m_strengthWord = new QLabel;
  m_strengthWord->setMinimumWidth(m_strengthWord->fontMetrics().horizontalAdvance(
      res::LoadString(res::IDS_STRENGTH_VERY_STRONG)));
  m_guessTime = WrappingLabel(width);
  m_guessTime->setMinimumHeight(m_guessTime->fontMetrics().lineSpacing() * 2);
  m_guessTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_weakWarning = WrappingLabel(width);
  m_weakWarning->setObjectName(QStringLiteral("WeakPasswordWarning"));
  m_weakWarning->setStyleSheet(QStringLiteral("color: #c62828;"));
  m_weakWarning->setMinimumHeight(m_weakWarning->fontMetrics().lineSpacing() * 3);
  m_weakWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(m_password, &QLineEdit::textChanged, this, &CPasswordDlg::UpdateStrength);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDlg::reject);

  auto* showRow = new QHBoxLayout;
  showRow->addWidget(m_showPasswords);
  showRow->addStretch(1);
  showRow->addWidget(m_capsLock);
  auto* meterRow = new QHBoxLayout;
  meterRow->addWidget(m_strengthLabel);
  meterRow->addWidget(m_meter, 1);
  meterRow->addWidget(m_strengthWord);

  auto* layout = new QGridLayout(this);
  layout->addWidget(passwordLabel, 0, 0);
  layout->addWidget(m_password, 1, 0);
  layout->addWidget(m_verifyLabel, 2, 0);
  layout->addWidget(m_verify, 3, 0);
  layout->addLayout(showRow, 4, 0);
  layout->addLayout(meterRow, 5, 0);
  layout->addWidget(m_guessTime, 6, 0);
  layout->addWidget(m_weakWarning, 7, 0);
  layout->addWidget(m_hardened, 8, 0);
  layout->addWidget(buttons, 9, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setTabOrder(m_password, m_verify);
  setTabOrder(m_verify, m_showPasswords);
  setTabOrder(m_showPasswords, m_hardened);
}

CPasswordDlg::~CPasswordDlg() { WipePasswords(); }

int CPasswordDlg::exec() {
  const bool decrypting = nOperation == OPERATION_DECRYPT;
  m_verify->setEnabled(!decrypting);
  m_verifyLabel->setEnabled(!decrypting);
  if (nOperation == OPERATION_ENCRYPT) nFormat = settings::ReadFileFormat();
  m_hardened->setChecked(nFormat == 2);
  ShowEncryptionParts(nOperation == OPERATION_ENCRYPT);
  MembersToControls();
  UpdateStrength();
  UpdateCapsLock(std::nullopt);
  m_password->setFocus();
  return QDialog::exec();
}

void CPasswordDlg::ShowEncryptionParts(bool encrypting) {
  // Decrypting needs no choice and no estimate: the file says its format.
  for (QWidget* part : std::initializer_list<QWidget*>{m_strengthLabel, m_meter, m_strengthWord,
                                                       m_guessTime, m_weakWarning, m_hardened})
    part->setVisible(encrypting);
}

void CPasswordDlg::FormatChosen(bool hardened) {
  nFormat = hardened ? 2 : 1;
  settings::WriteFileFormat(nFormat);
  UpdateStrength();
}

void CPasswordDlg::UpdateStrength() {
  if (nOperation != OPERATION_ENCRYPT) return;
  if (m_password->text().isEmpty()) {
    m_meter->setValue(0);
    m_strengthWord->clear();
    m_guessTime->clear();
    m_weakWarning->clear();
    return;
  }
  const double guesses = GuessesLog10(m_password);
  const double seconds = password_estimate::SecondsToGuessLog10(guesses, nFormat, kdfCost);
  const Grade& grade = GradeOf(seconds);
  m_meter->setValue(qBound(
      1, static_cast<int>(std::lround(seconds / kMeterFullLog10 * kMeterSteps)), kMeterSteps));
  m_meter->setStyleSheet(
      QStringLiteral("QProgressBar::chunk { background: %1; }").arg(QLatin1String(grade.color)));
  m_strengthWord->setText(res::LoadString(grade.word));
  m_guessTime->setText(
      res::LoadString(res::IDS_GUESS_TIME).arg(DurationWords(seconds)).arg(nFormat));
  QString warning;
  if (password_estimate::IsWeak(guesses, nFormat, kdfCost)) {
    // In format 1, what format 2 would make of the same password.
    const bool weakInFormat2 = password_estimate::IsWeak(guesses, 2, kdfCost);
    const QString inFormat2 =
        DurationWords(password_estimate::SecondsToGuessLog10(guesses, 2, kdfCost));
    warning = nFormat == 2    ? res::LoadString(res::IDS_WEAK_IN_FORMAT_2)
              : weakInFormat2 ? res::LoadString(res::IDS_WEAK_IN_BOTH_FORMATS).arg(inFormat2)
                              : res::LoadString(res::IDS_WEAK_IN_FORMAT_1).arg(inFormat2);
  }
  m_weakWarning->setText(warning);
}

void CPasswordDlg::UpdateCapsLock(std::optional<bool> typed) {
  // The display server knows best; a letter typed is the next best thing.
  std::optional<bool> on = m_capsLockQuery ? m_capsLockQuery() : std::nullopt;
  if (!on) on = typed;
  if (on) m_capsOn = on;
  m_capsLock->setVisible(m_capsOn.value_or(false));
}

bool CPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_password || watched == m_verify) {
    if (event->type() == QEvent::FocusIn) {
      UpdateCapsLock(std::nullopt);
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      std::optional<bool> typed = CapsLockFromKey(*key);
      // The key itself flips what we knew; the server may not have seen it yet.
      if (key->key() == Qt::Key_CapsLock && m_capsOn) typed = !*m_capsOn;
      UpdateCapsLock(typed);
    }
  }
  return QDialog::eventFilter(watched, event);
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
