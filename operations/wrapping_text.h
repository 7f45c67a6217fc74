// SPDX-License-Identifier: GPL-3.0-or-later
// Selectable text that wraps at word boundaries and, for words longer than
// the line (a digest, a long file name), anywhere. Sized to its text.
#pragma once

#include <QTextEdit>

namespace operations {

class WrappingText : public QTextEdit {
  Q_OBJECT
 public:
  explicit WrappingText(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return toPlainText(); }
  // 0: as wide as the text needs, up to a comfortable reading width.
  void SetFixedTextWidth(int pixels);

 private:
  void FitToText();

  int m_fixedWidth = 0;
};

}  // namespace operations
