// Asking for the password, with the same checks as the password dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PasswordResult { Accepted, Refused, Cancelled };

// verify: ask twice (encrypting). Messages go to stderr. The caller wipes *password.
PasswordResult AskPassword(bool fromStdin, bool verify, std::string* password);

// The UTF-16LE bytes of UTF-8 text; false for text that is not valid UTF-8.
bool Utf16LeBytes(const std::string& text, std::vector<std::uint8_t>* bytes);
