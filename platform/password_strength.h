// SPDX-License-Identifier: GPL-3.0-or-later
// How many guesses a password would take an attacker who knows how people
// choose them (words, names, dates, keyboard patterns, substitutions), as
// zxcvbn estimates it.
#pragma once

#include <string_view>

namespace platform {

// The decimal logarithm of the number of guesses zxcvbn expects an attacker
// to need for password (UTF-8 bytes); 0 for an empty one.
double PasswordGuessesLog10(std::string_view password);

}  // namespace platform
