// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/wrapping_text.h"

#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace operations {

WrappingText::WrappingText(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setAutoFillBackground(false);
  setStyleSheet("QTextEdit { background: transparent; }");
  document()->setDocumentMargin(0);
}

void WrappingText::SetText(const QString& text) {
  setPlainText(text);
  FitToText();
}

void WrappingText::SetFixedTextWidth(int pixels) {
  m_fixedWidth = pixels;
  FitToText();
}

void WrappingText::FitToText() {
  int width = m_fixedWidth;
  if (width <= 0) {
    int longest = 0;
    for (const QString& line : toPlainText().split('\n'))
      longest = std::max(longest, fontMetrics().horizontalAdvance(line));
    width = std::clamp(longest + 2, 60 * fontMetrics().averageCharWidth() / 2,
                       60 * fontMetrics().averageCharWidth());
  }
  QTextDocument measure;
  measure.setDefaultFont(font());
  measure.setDocumentMargin(0);
  QTextOption option = measure.defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  measure.setDefaultTextOption(option);
  measure.setPlainText(toPlainText());
  measure.setTextWidth(width);
  setFixedSize(width, static_cast<int>(std::ceil(measure.size().height())) + 2);
}

}  // namespace operations
