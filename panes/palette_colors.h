// SPDX-License-Identifier: GPL-3.0-or-later
// Colours worked out from the palette, so that the window reads as well
// under a dark theme as under a light one.
#pragma once

#include <QColor>
#include <QPalette>

namespace panes {

// a and b mixed: t = 0 gives a, t = 1 gives b.
QColor Blend(const QColor& a, const QColor& b, double t);

// The contrast ratio of two colours, from 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Text that is readable on background: the colour itself, or the colour
// moved towards readable until it reaches the ratio of running text (4.5).
QColor Readable(const QColor& colour, const QColor& readable, const QColor& background);

// A task dialog's main instruction: the palette's link colour, darkened or
// lightened towards the text until it reads well on the window.
QColor InstructionColor(const QPalette& palette);

// The quieter text of captions (the ribbon's group names): between the text
// and its background, yet readable on it.
QColor CaptionColor(const QColor& text, const QColor& background);

// The selection of a list that commands do not act on: a grey between the
// list's background and its text.
QColor InactiveSelectionColor(const QPalette& palette);

// The tint behind a sorted column.
QColor SortedColumnTint(const QPalette& palette);

}  // namespace panes
