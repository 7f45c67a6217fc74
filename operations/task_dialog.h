// SPDX-License-Identifier: GPL-3.0-or-later
// A task dialog: title, main icon, main instruction, content, an expander
// with more information, a progress bar, a verification check box, common
// buttons and a footer. Modal; ends with the identifier of a button.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QSet>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace operations {
class WrappingText;
}

namespace operations {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDCLOSE = 8;

constexpr int TDCBF_OK_BUTTON = 0x01;
constexpr int TDCBF_CANCEL_BUTTON = 0x08;
constexpr int TDCBF_CLOSE_BUTTON = 0x20;

constexpr int PBST_NORMAL = 1;
constexpr int PBST_ERROR = 2;

enum TaskDialogElement {
  TDE_CONTENT = 0,
  TDE_EXPANDED_INFORMATION = 1,
  TDE_FOOTER = 2,
  TDE_MAIN_INSTRUCTION = 3,
  // Ours: a line under the progress bar, for how far a longer task has got.
  TDE_PROGRESS_NOTE = 4,
};

class TaskDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TaskDialog(QWidget* parent = nullptr);

  void SetWindowTitle(const QString& title) { setWindowTitle(title); }
  void SetMainIcon(const QIcon& icon);
  void SetMainInstruction(const QString& text) { SetElementText(TDE_MAIN_INSTRUCTION, text); }
  void SetContent(const QString& text) { SetElementText(TDE_CONTENT, text); }
  void SetExpandedInformation(const QString& text) {
    SetElementText(TDE_EXPANDED_INFORMATION, text);
  }
  void SetExpansionArea(const QString& text, const QString& collapsedLabel,
                        const QString& expandedLabel);
  void SetFooterText(const QString& text) { SetElementText(TDE_FOOTER, text); }
  void SetProgressNote(const QString& text) { SetElementText(TDE_PROGRESS_NOTE, text); }
  // The line under the bar keeps at least this width, so that the dialog
  // does not change its size as the line's numbers change.
  void SetProgressNoteWidth(int pixels);
  void SetFooterIcon(const QIcon& icon);
  void SetElementText(TaskDialogElement element, const QString& text);
  QString ElementText(TaskDialogElement element) const;

  // An empty text removes the check box.
  void SetVerificationCheckboxText(const QString& text);
  QString VerificationCheckboxText() const;
  void SetVerificationCheckbox(bool checked);
  bool GetVerificationCheckboxState() const;

  // Removes every button, then adds the common buttons named by the flags.
  void SetCommonButtons(int buttons);
  // A button of the dialog's own, ending it with id (not one of the common
  // identifiers); added after the common ones.
  void AddButton(int id, const QString& text);
  // The button that Enter presses and that has the focus when the dialog opens.
  void SetDefaultButton(int id);
  int DefaultButton() const;
  void EnableButton(int id, bool enable);
  bool IsButtonEnabled(int id) const;
  // Ends the dialog as if the button had been pressed (when it is enabled).
  void ClickButton(int id);

  void SetProgressBarRange(int minimum, int maximum);
  void SetProgressBarPosition(int position);
  void SetProgressBarState(int state);
  int ProgressBarPosition() const;
  int ProgressBarState() const { return m_progressState; }
  void ShowProgressBar(bool show);

  bool IsExpanded() const { return m_expanded; }
  void SetExpanded(bool expanded);
  QString ExpanderLabel() const;
  // The colour the main instruction is drawn in.
  QColor InstructionColor() const;

  // 0 lets the dialog choose its width.
  void SetDialogWidth(int dialogUnits);
  int DialogWidth() const { return m_widthUnits; }

  // Shows the dialog modally over owner and returns the button that ended it.
  int DoModal(QWidget* owner);

 signals:
  void VerificationClicked(bool checked);
  // A text was set, whether or not it is drawn yet.
  void ElementTextChanged(operations::TaskDialogElement element, const QString& text);

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  virtual void OnVerificationClicked(bool checked);
  // A button was pressed (or Esc or the close box chose it): true ends the
  // dialog with it, false keeps the dialog open.
  virtual bool OnButtonClicked(int id);

 private:
  QPushButton* ButtonOf(int id) const { return m_buttons.value(id); }
  void Press(int id);
  void UpdateExpander();
  void ApplyPaletteColors();
  // What the dialog shows changed: the widgets take the first change of a
  // burst at once and the rest together, at most about 30 times a second,
  // not once for each of a thousand files.
  void Changed();
  void ShowPending();

  QLabel* m_icon;
  QLabel* m_instruction;
  WrappingText* m_content;
  QToolButton* m_expander;
  QLabel* m_expandedInfo;
  class ProgressBar;
  ProgressBar* m_progress;
  QCheckBox* m_verification;
  QDialogButtonBox* m_buttonBox;
  QWidget* m_footerArea;
  QFrame* m_footerLine;
  QLabel* m_footerIcon;
  QLabel* m_footer;
  QLabel* m_progressNote;
  QMap<int, QPushButton*> m_buttons;
  QString m_collapsedLabel, m_expandedLabel;
  bool m_expanded = false;
  int m_progressState = PBST_NORMAL;
  int m_widthUnits = 0;
  int m_defaultButton = 0;  // 0: the last enabled button
  QTimer* m_paintDelay;
  QMap<TaskDialogElement, QString> m_texts;  // what the dialog shows, or is about to
  QSet<TaskDialogElement> m_pendingTexts;
};

// Pixels of a horizontal dialog unit count in the widget's font.
int HorizontalDialogUnits(const QWidget* widget, int units);

}  // namespace operations
