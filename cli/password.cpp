// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/password.h"

#include <algorithm>
#include <cstdio>

#include "platform/secret.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kBlankRefused = "Blank passwords not allowed.";
constexpr const char* kNotVerified = "Could not verify password.";
constexpr const char* kTooLong = "the password is longer than 131072 bytes";

static_assert(platform::kLongestSecretLine == 131072, "the message names the limit");

void Wipe(platform::SecretString* text) {
  platform::Cleanse(text->data(), text->size());
  text->clear();
}

void Complain(const char* text) { std::fprintf(stderr, "lockwren-cli: %s\n", text); }

}  // namespace

PasswordResult AskPassword(bool fromStdin, bool verify, const std::atomic<bool>& cancelled,
                           platform::SecretString* password) {
  if (fromStdin) {
    const platform::LineRead read = platform::ReadStdinLine(password);
    if (read != platform::LineRead::Line) {
      Wipe(password);
      if (cancelled) return PasswordResult::Cancelled;  // Ctrl+C while waiting for it
      Complain(read == platform::LineRead::TooLong ? kTooLong : "no password on standard input");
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
    platform::SecretString again;
    platform::LineRead read = platform::ReadSecretLine("Enter password: ", password);
    if (read == platform::LineRead::Line && verify)
      read = platform::ReadSecretLine("Verify password: ", &again);
    if (read == platform::LineRead::NoLine) {
      Wipe(password);
      Wipe(&again);
      return PasswordResult::Cancelled;
    }
    const bool blank = password->empty();
    const bool tooLong = read == platform::LineRead::TooLong;
    const bool differs = verify && again != *password;
    Wipe(&again);
    if (!blank && !differs && !tooLong) return PasswordResult::Accepted;
    Wipe(password);
    Complain(tooLong ? kTooLong : blank ? kBlankRefused : kNotVerified);
  }
}

bool Utf16Units(const platform::SecretString& text, platform::SecretU16String* units) {
  units->clear();
  // Never more units than bytes; and never inside the string object itself.
  units->reserve(std::max(text.size(), platform::kSecretStringReserve));
  const auto put = [units](std::uint32_t unit) { units->push_back(static_cast<char16_t>(unit)); };
  constexpr std::uint32_t kSurrogateBase = 0x10000, kHighSurrogate = 0xD800, kLowSurrogate = 0xDC00,
                          kLastCodePoint = 0x10FFFF;
  constexpr unsigned kSurrogateBits = 10;
  constexpr std::uint32_t kLowBits = 0x3FF;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, kSurrogateBase};
    if (code < kSmallest[extra] || code > kLastCodePoint ||
        (code >= kHighSurrogate && code < kLowSurrogate + kLowBits + 1))
      return false;  // overlong, out of range, or a lone surrogate
    if (code >= kSurrogateBase) {
      code -= kSurrogateBase;
      put(kHighSurrogate + (code >> kSurrogateBits));
      put(kLowSurrogate + (code & kLowBits));
    } else {
      put(code);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}
