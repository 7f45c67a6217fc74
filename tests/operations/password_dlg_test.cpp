// SPDX-License-Identifier: GPL-3.0-or-later
// The encrypt password dialog's format choice, strength meter, show toggle
// and Caps Lock warning.

#include "operations/password_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <cmath>
#include <functional>

#include "engine/operation.h"
#include "engine/password_estimate.h"
#include "modal_answers.h"
#include "platform/password_strength.h"
#include "tests/gui/gui_test_support.h"

using namespace operations;

namespace {

class PasswordDlgTest : public guitest::GuiTest {
 protected:
  // Opens the dialog as the launcher does, lets look act on it while it
  // shows, then cancels it.
  static void WhileShown(CPasswordDlg& dialog, const std::function<void(CPasswordDlg&)>& look) {
    optest::ModalAnswers answers;
    answers.Then([&](QWidget* widget) {
      auto* shown = qobject_cast<CPasswordDlg*>(widget);
      if (!shown) return false;
      look(*shown);
      shown->reject();
      return true;
    });
    dialog.exec();
    EXPECT_TRUE(answers.AllAnswered());
  }

  static void Type(CPasswordDlg& dialog, const QString& password) {
    dialog.PasswordEdit()->setText(password);
    dialog.VerifyEdit()->setText(password);
  }
};

// A strong password: zxcvbn sees no pattern in it.
const QString kStrong = "q7#Vx!e2Lr9@Tz4&Wm8^Kp3*";
// Weak in format 1, not in format 2 at the default cost (checked below).
const QString kMiddling = "kT9#mQ2v";

double GuessesLog10(const QString& password) {
  const QByteArray utf8 = password.toUtf8();
  return platform::PasswordGuessesLog10({utf8.constData(), size_t(utf8.size())});
}

TEST_F(PasswordDlgTest, HardenedFormatBoxShowsAndChangesTheSetting) {
  struct Case {
    const char* name;
    QVariant stored;  // invalid: nothing stored
    bool checked;
  };
  const Case cases[] = {
      {"NothingStored", QVariant(), false},
      {"One", 1, false},
      {"Two", 2, true},
      {"Garbage", "two", false},
      {"UnknownNumber", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored.isValid()) Store("Workspace/Options/FileFormat", c.stored);
    CPasswordDlg dialog;
    dialog.nOperation = OPERATION_ENCRYPT;
    WhileShown(dialog, [&](CPasswordDlg& shown) {
      QCheckBox* box = shown.HardenedFormatBox();
      EXPECT_TRUE(box->isVisible());
      EXPECT_EQ(box->text(), "Hardened format (older versions cannot open these files)");
      EXPECT_EQ(box->isChecked(), c.checked);
      EXPECT_EQ(shown.nFormat, c.checked ? 2 : 1);
      QTest::mouseClick(box, Qt::LeftButton);
      EXPECT_EQ(shown.nFormat, c.checked ? 1 : 2);
      EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), c.checked ? 1 : 2)
          << "stored at once, before OK";
      QTest::mouseClick(box, Qt::LeftButton);
      EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), c.checked ? 2 : 1);
      QTest::mouseClick(box, Qt::LeftButton);
    });
    EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), c.checked ? 1 : 2)
        << "a cancelled dialog keeps the choice";
  }
}

TEST_F(PasswordDlgTest, DecryptingOffersNoFormatAndNoEstimate) {
  Store("Workspace/Options/FileFormat", 2);
  CPasswordDlg dialog;
  dialog.nOperation = OPERATION_DECRYPT;
  WhileShown(dialog, [](CPasswordDlg& shown) {
    shown.PasswordEdit()->setText("a");
    for (QWidget* part :
         std::initializer_list<QWidget*>{shown.HardenedFormatBox(), shown.StrengthMeter(),
                                         shown.GuessTimeLabel(), shown.WeakWarning()})
      EXPECT_FALSE(part->isVisible());
    EXPECT_TRUE(shown.ShowPasswordsBox()->isVisible());
  });
  EXPECT_EQ(Stored("Workspace/Options/FileFormat").toInt(), 2) << "left as it was";
}

TEST_F(PasswordDlgTest, MeterAndWordsFollowThePasswordAndTheFormat) {
  const double middling = GuessesLog10(kMiddling);
  ASSERT_TRUE(password_estimate::IsWeak(middling, 1, lwx2::kDefaultKdfCost));
  ASSERT_FALSE(password_estimate::IsWeak(middling, 2, lwx2::kDefaultKdfCost));
  ASSERT_FALSE(password_estimate::IsWeak(GuessesLog10(kStrong), 1, lwx2::kDefaultKdfCost));

  struct Case {
    const char* name;
    QString password;
    bool hardened;
    QString word;
    bool weak;
    QString warningStart;
  };
  const Case cases[] = {
      {"EmptyShowsNothing", "", false, "", false, ""},
      {"OneLetter", "a", false, "Very weak", true,
       "This password is weak. You may still use it, but even the hardened format would only "
       "make it last less than a second:"},
      {"OneLetterHardened", "a", true, "Very weak", true,
       "This password is weak, even in the hardened format."},
      {"MiddlingInFormat1", kMiddling, false, "", true,
       "This password is weak. You may still use it, but the hardened format would make the same "
       "password last "},
      {"MiddlingInFormat2", kMiddling, true, "", false, ""},
      {"Strong", kStrong, false, "Very strong", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store("Workspace/Options/FileFormat", c.hardened ? 2 : 1);
    CPasswordDlg dialog;
    dialog.nOperation = OPERATION_ENCRYPT;
    WhileShown(dialog, [&](CPasswordDlg& shown) {
      Type(shown, c.password);
      if (!c.word.isEmpty()) {
        EXPECT_EQ(shown.StrengthWord()->text(), c.word);
      }
      EXPECT_EQ(!shown.WeakWarning()->text().isEmpty(), c.weak)
          << shown.WeakWarning()->text().toStdString();
      if (c.weak) {
        EXPECT_TRUE(shown.WeakWarning()->text().startsWith(c.warningStart))
            << shown.WeakWarning()->text().toStdString();
      }
      if (c.password.isEmpty()) {
        EXPECT_EQ(shown.StrengthMeter()->value(), 0);
        EXPECT_TRUE(shown.GuessTimeLabel()->text().isEmpty());
        return;
      }
      const double seconds = password_estimate::SecondsToGuessLog10(
          GuessesLog10(c.password), c.hardened ? 2 : 1, lwx2::kDefaultKdfCost);
      EXPECT_EQ(shown.GuessTimeLabel()->text(),
                QString("One GPU would need %1 to guess this password in format %2.")
                    .arg(QString::fromStdString(password_estimate::DurationInWords(seconds)))
                    .arg(c.hardened ? 2 : 1));
      EXPECT_GT(shown.StrengthMeter()->value(), 0);
    });
  }
}

TEST_F(PasswordDlgTest, MeterRisesWithALongerPasswordAndWithTheHardenedFormat) {
  Store("Workspace/Options/FileFormat", 1);
  CPasswordDlg dialog;
  dialog.nOperation = OPERATION_ENCRYPT;
  WhileShown(dialog, [&](CPasswordDlg& shown) {
    QProgressBar* meter = shown.StrengthMeter();
    Type(shown, "a");
    const int oneLetter = meter->value();
    Type(shown, kMiddling);
    const int middling = meter->value();
    EXPECT_LT(oneLetter, middling);
    const QString format1Time = shown.GuessTimeLabel()->text();
    QTest::mouseClick(shown.HardenedFormatBox(), Qt::LeftButton);
    EXPECT_GT(meter->value(), middling) << "the same password lasts longer in format 2";
    EXPECT_NE(shown.GuessTimeLabel()->text(), format1Time);
    EXPECT_TRUE(shown.WeakWarning()->text().isEmpty());
    QTest::mouseClick(shown.HardenedFormatBox(), Qt::LeftButton);
    EXPECT_EQ(meter->value(), middling);
    EXPECT_FALSE(shown.WeakWarning()->text().isEmpty());
    Type(shown, kStrong);
    EXPECT_EQ(meter->value(), meter->maximum());
  });
}

TEST_F(PasswordDlgTest, AWeakPasswordIsStillAcceptedAfterTheWarning) {
  Store("Workspace/Options/FileFormat", 1);
  CPasswordDlg dialog;
  dialog.nOperation = OPERATION_ENCRYPT;
  optest::ModalAnswers answers;
  QString warning;
  answers.Then([&](QWidget* widget) {
    auto* shown = qobject_cast<CPasswordDlg*>(widget);
    if (!shown) return false;
    Type(*shown, "a");
    warning = shown->WeakWarning()->text();
    QTest::keyClick(shown->PasswordEdit(), Qt::Key_Return);
    return true;
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_FALSE(warning.isEmpty());
  EXPECT_EQ(dialog.strPassword, "a");
  EXPECT_EQ(dialog.nFormat, 1);
}

TEST_F(PasswordDlgTest, ShowPasswordsTogglesBothFields) {
  for (int operation : {OPERATION_ENCRYPT, OPERATION_DECRYPT}) {
    SCOPED_TRACE(operation);
    CPasswordDlg dialog;
    dialog.nOperation = operation;
    WhileShown(dialog, [](CPasswordDlg& shown) {
      Type(shown, "hidden words");
      QCheckBox* toggle = shown.ShowPasswordsBox();
      EXPECT_EQ(toggle->text(), "Show passwords");
      EXPECT_FALSE(toggle->isChecked());
      for (QLineEdit* edit : {shown.PasswordEdit(), shown.VerifyEdit()})
        EXPECT_NE(edit->displayText(), "hidden words");
      QTest::mouseClick(toggle, Qt::LeftButton);
      for (QLineEdit* edit : {shown.PasswordEdit(), shown.VerifyEdit()})
        EXPECT_EQ(edit->displayText(), "hidden words");
      QTest::mouseClick(toggle, Qt::LeftButton);
      for (QLineEdit* edit : {shown.PasswordEdit(), shown.VerifyEdit()})
        EXPECT_NE(edit->displayText(), "hidden words");
    });
  }
}

TEST_F(PasswordDlgTest, CapsLockWarningFromTheDisplayOrFromTheLettersTyped) {
  struct Key {
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* name;
    std::optional<bool> display;  // what the display server says
    std::vector<Key> keys;
    bool warned;
  };
  const Key capital{Qt::Key_A, "A", Qt::NoModifier};
  const Key small{Qt::Key_A, "a", Qt::NoModifier};
  const Key shiftedCapital{Qt::Key_A, "A", Qt::ShiftModifier};
  const Key shiftedSmall{Qt::Key_A, "a", Qt::ShiftModifier};
  const Key digit{Qt::Key_1, "1", Qt::NoModifier};
  const Key capsLock{Qt::Key_CapsLock, "", Qt::NoModifier};
  const Case cases[] = {
      {"DisplaySaysOn", true, {}, true},
      {"DisplaySaysOff", false, {}, false},
      {"DisplayWinsOverALetter", false, {capital}, false},
      {"UnknownAndNothingTyped", std::nullopt, {}, false},
      {"CapitalWithoutShift", std::nullopt, {capital}, true},
      {"SmallWithShift", std::nullopt, {shiftedSmall}, true},
      {"CapitalWithShift", std::nullopt, {shiftedCapital}, false},
      {"SmallAfterCapital", std::nullopt, {capital, small}, false},
      {"DigitsSayNothing", std::nullopt, {capital, digit}, true},
      {"CapsLockKeyFlipsWhatWasKnown", std::nullopt, {capital, capsLock}, false},
      {"CapsLockKeyAloneSaysNothing", std::nullopt, {capsLock}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPasswordDlg dialog;
    dialog.nOperation = OPERATION_ENCRYPT;
    dialog.SetCapsLockQuery([&c] { return c.display; });
    WhileShown(dialog, [&](CPasswordDlg& shown) {
      for (const Key& key : c.keys)
        QTest::sendKeyEvent(QTest::Press, shown.PasswordEdit(), key.key, QString(key.text),
                            key.modifiers);
      EXPECT_EQ(shown.CapsLockWarning()->isVisible(), c.warned);
      EXPECT_EQ(shown.CapsLockWarning()->text(), "Caps Lock is on.");
    });
  }
}

}  // namespace
