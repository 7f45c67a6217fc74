#include "cli/password.h"

#include <cstdio>

#include "engine/operation.h"
#include "platform/crypto.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kBlankRefused = "Blank passwords not allowed.";
constexpr const char* kNotVerified = "Could not verify password.";

void Wipe(std::string* text) {
  platform::Cleanse(text->data(), text->size());
  text->clear();
}

void Complain(const char* text) { std::fprintf(stderr, "lockwren-cli: %s\n", text); }

}  // namespace

PasswordResult AskPassword(bool fromStdin, bool verify, std::string* password) {
  if (fromStdin) {
    if (!platform::ReadStdinLine(password)) {
      Wipe(password);
      if (g_bCancel) return PasswordResult::Cancelled;  // Ctrl+C while waiting for it
      Complain("no password on standard input");
      return PasswordResult::Refused;
    }
    if (password->empty()) {
      Complain(kBlankRefused);
      return PasswordResult::Refused;
    }
    return PasswordResult::Accepted;
  }

  // Like the dialog, a refused entry is asked for again.
  for (;;) {
    std::string again;
    if (!platform::ReadSecretLine("Enter password: ", password) ||
        (verify && !platform::ReadSecretLine("Verify password: ", &again))) {
      Wipe(password);
      Wipe(&again);
      return PasswordResult::Cancelled;
    }
    const bool blank = password->empty();
    const bool differs = verify && again != *password;
    Wipe(&again);
    if (!blank && !differs) return PasswordResult::Accepted;
    Wipe(password);
    Complain(blank ? kBlankRefused : kNotVerified);
  }
}

bool Utf16LeBytes(const std::string& text, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  bytes->reserve(2 * text.size() + 4);
  const auto put = [bytes](std::uint32_t unit) {
    bytes->push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes->push_back(static_cast<std::uint8_t>(unit >> 8));
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;  // overlong, out of range, or a lone surrogate
    if (code >= 0x10000) {
      code -= 0x10000;
      put(0xD800 + (code >> 10));
      put(0xDC00 + (code & 0x3FF));
    } else {
      put(code);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}
