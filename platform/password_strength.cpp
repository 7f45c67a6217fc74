// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/password_strength.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cmath>

#include "platform/secret.h"

namespace platform {

double PasswordGuessesLog10(std::string_view password) {
  if (password.empty()) return 0;
  // zxcvbn wants a NUL-terminated string; the copy lives in secret memory.
  SecretString text;
  text.reserve(std::max(password.size() + 1, kSecretStringReserve));
  text.assign(password.data(), password.size());
  // The dictionaries are built into Debian's library: nothing to load first.
  const double bits = ZxcvbnMatch(text.c_str(), nullptr, nullptr);
  Cleanse(text.data(), text.size());
  return std::max(0.0, bits * std::log10(2.0));
}

}  // namespace platform
