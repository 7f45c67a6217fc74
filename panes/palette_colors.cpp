// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/palette_colors.h"

#include <algorithm>
#include <cmath>

namespace panes {
namespace {

constexpr double kTextContrast = 4.5;  // running text, after WCAG 2
constexpr int kBlendSteps = 20;

double Channel(double value) {
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

}  // namespace

QColor Blend(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& colour, const QColor& readable, const QColor& background) {
  for (int step = 0; step <= kBlendSteps; ++step) {
    const QColor candidate = Blend(colour, readable, static_cast<double>(step) / kBlendSteps);
    if (ContrastRatio(candidate, background) >= kTextContrast) return candidate;
  }
  return readable;
}

QColor InstructionColor(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  // A little of the text's colour takes the glare off a pure link blue.
  return Readable(Blend(palette.color(QPalette::Link), text, 0.3), text, window);
}

QColor CaptionColor(const QColor& text, const QColor& background) {
  return Readable(Blend(text, background, 0.4), text, background);
}

QColor InactiveSelectionColor(const QPalette& palette) {
  return Blend(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.16);
}

QColor SortedColumnTint(const QPalette& palette) {
  return Blend(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.04);
}

}  // namespace panes
