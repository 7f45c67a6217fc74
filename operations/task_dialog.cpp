// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/task_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "operations/wrapping_text.h"
#include "panes/palette_colors.h"

namespace operations {

namespace {
// How often a dialog that changes all the time is drawn at most: about 30
// times a second, which the eye takes for smooth and the X server for cheap.
constexpr int kPaintIntervalMs = 33;
}  // namespace

// A progress bar that is drawn with the dialog's next paint rather than at
// once: an operation on a thousand small files moves it thousands of times.
class TaskDialog::ProgressBar : public QProgressBar {
 public:
  // The bar is drawn anew when the dialog next shows its changes.
  void SetPosition(int position) {
    position = std::clamp(position, minimum(), maximum());
    if (position == m_position) return;
    m_position = position;
    emit valueChanged(position);
  }
  int Position() const { return m_position; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.progress = m_position;
    painter.drawControl(QStyle::CE_ProgressBar, option);
  }

 private:
  int m_position = 0;
};

int HorizontalDialogUnits(const QWidget* widget, int units) {
  return units * widget->fontMetrics().averageCharWidth() / 4;
}

TaskDialog::TaskDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  m_icon = new QLabel;
  m_icon->setAlignment(Qt::AlignTop);
  m_instruction = new QLabel;
  QFont instructionFont = m_instruction->font();
  instructionFont.setPointSizeF(instructionFont.pointSizeF() * 1.25);
  m_instruction->setFont(instructionFont);
  m_instruction->setWordWrap(true);
  m_content = new WrappingText;
  m_progress = new ProgressBar;
  m_progress->setTextVisible(false);
  m_progress->hide();
  m_progressNote = new QLabel;
  m_progressNote->setObjectName("ProgressNote");
  m_progressNote->hide();
  m_expander = new QToolButton;
  m_expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_expander->setAutoRaise(true);
  m_expander->hide();
  m_expandedInfo = new QLabel;
  m_expandedInfo->setWordWrap(true);
  m_expandedInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_expandedInfo->hide();
  m_verification = new QCheckBox;
  m_verification->hide();
  m_buttonBox = new QDialogButtonBox;

  auto* text = new QVBoxLayout;
  text->addWidget(m_instruction);
  text->addWidget(m_content);
  text->addWidget(m_progress);
  text->addWidget(m_progressNote);
  text->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(m_icon);
  top->addLayout(text, 1);

  auto* controls = new QHBoxLayout;
  controls->addWidget(m_expander);
  controls->addStretch();
  controls->addWidget(m_buttonBox);

  m_footerIcon = new QLabel;
  m_footer = new QLabel;
  m_footer->setWordWrap(true);
  m_footerArea = new QWidget;
  auto* footer = new QHBoxLayout(m_footerArea);
  footer->setContentsMargins(0, 0, 0, 0);
  footer->addWidget(m_footerIcon);
  footer->addWidget(m_footer, 1);
  m_footerLine = new QFrame;
  m_footerLine->setFrameShape(QFrame::HLine);
  m_footerLine->setFrameShadow(QFrame::Sunken);
  m_footerLine->hide();
  m_footerArea->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_verification);
  layout->addLayout(controls);
  layout->addWidget(m_expandedInfo);
  layout->addWidget(m_footerLine);
  layout->addWidget(m_footerArea);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_expander, &QToolButton::clicked, this, [this] { SetExpanded(!m_expanded); });
  connect(m_verification, &QCheckBox::clicked, this, [this](bool checked) {
    OnVerificationClicked(checked);
    emit VerificationClicked(checked);
  });
  UpdateExpander();
  ApplyPaletteColors();

  m_paintDelay = new QTimer(this);
  m_paintDelay->setSingleShot(true);
  m_paintDelay->setInterval(kPaintIntervalMs);
  connect(m_paintDelay, &QTimer::timeout, this, &TaskDialog::ShowPending);
}

void TaskDialog::Changed() {
  // Hidden, the widgets follow at once. Shown, the first change of a burst
  // shows at once and the rest together a moment later.
  if (!isVisible()) return ShowPending();
  if (m_paintDelay->isActive()) return;
  ShowPending();
  m_paintDelay->start();
}

void TaskDialog::hideEvent(QHideEvent* event) {
  m_paintDelay->stop();
  ShowPending();
  QDialog::hideEvent(event);
}

void TaskDialog::ApplyPaletteColors() {
  QPalette instruction = m_instruction->palette();
  instruction.setColor(QPalette::WindowText, panes::InstructionColor(palette()));
  m_instruction->setPalette(instruction);
}

QColor TaskDialog::InstructionColor() const {
  return m_instruction->palette().color(QPalette::WindowText);
}

void TaskDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    ApplyPaletteColors();
}

void TaskDialog::SetMainIcon(const QIcon& icon) {
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  m_icon->setPixmap(icon.pixmap(size, size));
  m_icon->setVisible(!icon.isNull());
}

void TaskDialog::SetFooterIcon(const QIcon& icon) {
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  m_footerIcon->setPixmap(icon.pixmap(size, size));
}

void TaskDialog::SetExpansionArea(const QString& text, const QString& collapsedLabel,
                                  const QString& expandedLabel) {
  m_collapsedLabel = collapsedLabel;
  m_expandedLabel = expandedLabel;
  SetExpandedInformation(text);
}

void TaskDialog::SetElementText(TaskDialogElement element, const QString& text) {
  m_texts[element] = text;
  m_pendingTexts.insert(element);
  Changed();
  emit ElementTextChanged(element, text);
}

void TaskDialog::ShowPending() {
  for (TaskDialogElement element : std::as_const(m_pendingTexts)) {
    const QString& text = m_texts[element];
    switch (element) {
      case TDE_CONTENT:
        m_content->SetText(text);
        m_content->setVisible(!text.isEmpty());
        break;
      case TDE_EXPANDED_INFORMATION:
        m_expandedInfo->setText(text);
        UpdateExpander();
        break;
      case TDE_FOOTER:
        m_footer->setText(text);
        m_footerArea->setVisible(!text.isEmpty());
        m_footerLine->setVisible(!text.isEmpty());
        break;
      case TDE_MAIN_INSTRUCTION:
        m_instruction->setText(text);
        m_instruction->setVisible(!text.isEmpty());
        break;
      case TDE_PROGRESS_NOTE:
        m_progressNote->setText(text);
        m_progressNote->setVisible(!text.isEmpty());
        break;
    }
  }
  m_pendingTexts.clear();
  m_progress->update();
}

QString TaskDialog::ElementText(TaskDialogElement element) const { return m_texts.value(element); }

void TaskDialog::SetVerificationCheckboxText(const QString& text) {
  m_verification->setText(text);
  m_verification->setVisible(!text.isEmpty());
}

QString TaskDialog::VerificationCheckboxText() const { return m_verification->text(); }

void TaskDialog::SetVerificationCheckbox(bool checked) { m_verification->setChecked(checked); }

bool TaskDialog::GetVerificationCheckboxState() const { return m_verification->isChecked(); }

void TaskDialog::SetCommonButtons(int buttons) {
  m_buttonBox->clear();
  m_buttons.clear();
  m_defaultButton = 0;
  const auto add = [this](int id, QDialogButtonBox::StandardButton standard) {
    QPushButton* button = m_buttonBox->addButton(standard);
    m_buttons.insert(id, button);
    connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
  };
  if (buttons & TDCBF_OK_BUTTON) add(IDOK, QDialogButtonBox::Ok);
  if (buttons & TDCBF_CANCEL_BUTTON) add(IDCANCEL, QDialogButtonBox::Cancel);
  if (buttons & TDCBF_CLOSE_BUTTON) add(IDCLOSE, QDialogButtonBox::Close);
}

void TaskDialog::AddButton(int id, const QString& text) {
  QPushButton* button = m_buttonBox->addButton(text, QDialogButtonBox::AcceptRole);
  m_buttons.insert(id, button);
  connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
}

void TaskDialog::SetDefaultButton(int id) {
  m_defaultButton = id;
  if (QPushButton* button = ButtonOf(id)) {
    button->setDefault(true);
    button->setFocus(Qt::OtherFocusReason);
  }
}

int TaskDialog::DefaultButton() const {
  for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it)
    if (it.value()->isDefault()) return it.key();
  return 0;
}

void TaskDialog::EnableButton(int id, bool enable) {
  if (QPushButton* button = ButtonOf(id)) {
    button->setEnabled(enable);
    if (enable && m_defaultButton == 0) button->setDefault(true);
  }
}

bool TaskDialog::IsButtonEnabled(int id) const {
  const QPushButton* button = ButtonOf(id);
  return button && button->isEnabled();
}

void TaskDialog::ClickButton(int id) {
  if (id == IDOK && !ButtonOf(IDOK)) {
    done(IDOK);  // closing from outside needs no visible OK button
    return;
  }
  if (IsButtonEnabled(id)) Press(id);
}

void TaskDialog::Press(int id) {
  if (OnButtonClicked(id)) done(id);
}

void TaskDialog::SetProgressBarRange(int minimum, int maximum) {
  m_progress->setRange(minimum, maximum);
}

void TaskDialog::SetProgressBarPosition(int position) {
  m_progress->SetPosition(position);
  Changed();
}

void TaskDialog::SetProgressNoteWidth(int pixels) { m_progressNote->setMinimumWidth(pixels); }

int TaskDialog::ProgressBarPosition() const { return m_progress->Position(); }

void TaskDialog::SetProgressBarState(int state) {
  m_progressState = state;
  m_progress->setStyleSheet(
      state == PBST_ERROR ? "QProgressBar::chunk { background-color: #c42b1c; }" : QString());
}

void TaskDialog::ShowProgressBar(bool show) { m_progress->setVisible(show); }

void TaskDialog::SetExpanded(bool expanded) {
  m_expanded = expanded;
  UpdateExpander();
}

QString TaskDialog::ExpanderLabel() const { return m_expander->text(); }

void TaskDialog::UpdateExpander() {
  const bool hasInfo = !m_texts.value(TDE_EXPANDED_INFORMATION).isEmpty();
  m_expander->setVisible(hasInfo);
  m_expander->setText(m_expanded ? m_expandedLabel : m_collapsedLabel);
  m_expander->setArrowType(m_expanded ? Qt::UpArrow : Qt::DownArrow);
  m_expandedInfo->setVisible(hasInfo && m_expanded);
}

void TaskDialog::SetDialogWidth(int dialogUnits) {
  m_widthUnits = dialogUnits;
  const int width = dialogUnits > 0 ? HorizontalDialogUnits(this, dialogUnits) : 0;
  m_content->SetFixedTextWidth(width);
}

void TaskDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The default button has the keyboard: a stray Space or Enter answers
  // with it and nothing else.
  if (QPushButton* button = ButtonOf(m_defaultButton)) button->setFocus(Qt::OtherFocusReason);
}

int TaskDialog::DoModal(QWidget* owner) {
  if (owner && owner != parentWidget()) setParent(owner, windowFlags());
  setWindowModality(Qt::ApplicationModal);
  return exec();
}

void TaskDialog::reject() {
  // Esc and the close box cancel while Cancel is possible, else they close.
  if (IsButtonEnabled(IDCANCEL))
    Press(IDCANCEL);
  else if (IsButtonEnabled(IDCLOSE))
    Press(IDCLOSE);
  else if (IsButtonEnabled(IDOK))
    done(IDCANCEL);
}

void TaskDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

void TaskDialog::OnVerificationClicked(bool) {}

bool TaskDialog::OnButtonClicked(int) { return true; }

}  // namespace operations
