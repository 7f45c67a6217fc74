// SPDX-License-Identifier: GPL-3.0-or-later
// How long one GPU would need to guess a password, in words, for the
// format that will protect it. The guesses come from zxcvbn
// (platform/password_strength.h); the rates are assumptions stated here and
// in the README:
//
// - format 1 costs one SHA-256 per guess: about 2.2e10 a second on one
//   RTX 4090 (hashcat 6.2.6, mode 1400, as benchmarked on that card);
// - format 2 costs one Argon2id per guess, which must move its memory at
//   least three times per pass (two blocks read, one written, for every
//   1 KiB block): at most the card's memory bandwidth (1008 GB/s for an
//   RTX 4090) over that traffic, whatever the card computes.
#pragma once

#include <string>

#include "engine/lwx2_header.h"

namespace password_estimate {

constexpr double kFormat1GuessesPerSecond = 2.2e10;
constexpr double kGpuMemoryBytesPerSecond = 1.008e12;
// Below this, a password counts as weak: one GPU would have it within a century.
constexpr double kWeakBelowSeconds = 100 * 365.25 * 86400;

double GuessesPerSecond(int format, const lwx2::KdfCost& cost);

// The decimal logarithm of the seconds one GPU would need for a password
// that takes 10^guessesLog10 guesses, in the format.
double SecondsToGuessLog10(double guessesLog10, int format, const lwx2::KdfCost& cost);

bool IsWeak(double guessesLog10, int format, const lwx2::KdfCost& cost);

// "less than a second", "about 3 minutes", "about 4,000 years", "more than
// a million years".
std::string DurationInWords(double secondsLog10);

// "One GPU would need about 3 hours to guess this password in format 1."
std::string GuessTimeSentence(double guessesLog10, int format, const lwx2::KdfCost& cost);

// For a weak password, the warning on one line: the time in the chosen
// format, and in format 1 what format 2 would give the same password.
// Empty for a password that is not weak.
std::string WeakPasswordWarning(double guessesLog10, int format, const lwx2::KdfCost& cost);

}  // namespace password_estimate
