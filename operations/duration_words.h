// SPDX-License-Identifier: GPL-3.0-or-later
// How long guessing a password would take, in words, in the user's
// language: the window's form of password_estimate::DurationInWords, with
// the same steps and rounding ("about 3 hours", "etwa 3 Stunden"), and the
// number written as the user's locale writes it.
#pragma once

#include <QString>

namespace operations {

// secondsLog10 is the decimal logarithm of the seconds.
QString DurationWords(double secondsLog10);

}  // namespace operations
