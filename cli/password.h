// SPDX-License-Identifier: GPL-3.0-or-later
// Asking for the password, with the same checks as the password dialog.
// Passwords live in secret memory only (see platform/secret.h).
#pragma once

#include <atomic>

#include "cli/options.h"
#include "platform/secret.h"

enum class PasswordResult { Accepted, Refused, Cancelled };

// From where options say. verify: ask twice (encrypting; only at a terminal).
// cancelled: set by Ctrl+C. Messages go to stderr. The caller wipes
// *password.
PasswordResult AskPassword(const CliOptions& options, bool verify,
                           const std::atomic<bool>& cancelled, platform::SecretString* password);

// The UTF-16 code units of UTF-8 text; false for text that is not valid
// UTF-8. *units holds no more than text.size() units and is never
// reallocated, so that wiping it reaches every copy.
bool Utf16Units(const platform::SecretString& text, platform::SecretU16String* units);
