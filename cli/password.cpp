// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/password.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/password_source.h"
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

void Complain(const std::string& text) { std::fprintf(stderr, "lockwren-cli: %s\n", text.c_str()); }

// What a script, not a person, wrote as the first line of its input:
// nothing is asked again. nowhere: what to say when there is no line.
PasswordResult TakeFirstLine(platform::LineRead read, const std::string& nowhere,
                             const std::atomic<bool>& cancelled, platform::SecretString* password) {
  if (read != platform::LineRead::Line) {
    Wipe(password);
    if (cancelled) return PasswordResult::Cancelled;  // Ctrl+C while waiting for it
    Complain(read == platform::LineRead::TooLong ? kTooLong : nowhere);
    return PasswordResult::Refused;
  }
  if (password->empty()) {
    Complain(kBlankRefused);
    return PasswordResult::Refused;
  }
  return PasswordResult::Accepted;
}

// 0644, as ls and chmod write permissions.
std::string OctalMode(unsigned mode) {
  std::string digits;
  for (int shift = 9; shift >= 0; shift -= 3)
    digits += static_cast<char>('0' + ((mode >> shift) & 7u));
  return digits;
}

// The file's name is not repeated in what is said: it may be a password
// given in the wrong place.
PasswordResult ReadPasswordFile(const std::string& path, const std::atomic<bool>& cancelled,
                                platform::SecretString* password) {
  platform::FileDescriptor file;
  unsigned mode = 0;
  const std::error_code error = platform::OpenPasswordFile(path, &file, &mode);
  if (error == platform::ErrnoError(EPERM) && (mode & platform::kNotPrivateBits) != 0) {
    Complain("--password-file: the file's permissions " + OctalMode(mode) +
             " let others read or change it, and whoever reads it has the password; refused. "
             "Make it private: chmod 600 FILE");
    return PasswordResult::Refused;
  }
  if (error == platform::ErrnoError(EINVAL)) {
    Complain("--password-file: not a file or a pipe to read a password from");
    return PasswordResult::Refused;
  }
  if (error) {
    Complain("--password-file: " + platform::SystemText(error));
    return PasswordResult::Refused;
  }
  return TakeFirstLine(platform::ReadLineFrom(file.get(), password),
                       "--password-file: the file is empty", cancelled, password);
}

}  // namespace

PasswordResult AskPassword(const CliOptions& options, bool verify,
                           const std::atomic<bool>& cancelled, platform::SecretString* password) {
  switch (options.passwordSource) {
    case PasswordSource::Stdin:
      return TakeFirstLine(platform::ReadStdinLine(password), "no password on standard input",
                           cancelled, password);
    case PasswordSource::Descriptor: {
      const std::string fd = std::to_string(options.passwordFd);
      if (platform::CheckReadableDescriptor(options.passwordFd)) {
        Complain("--password-fd=" + fd + ": descriptor " + fd + " is not open for reading");
        return PasswordResult::Refused;
      }
      return TakeFirstLine(platform::ReadLineFrom(options.passwordFd, password),
                           "no password on descriptor " + fd, cancelled, password);
    }
    case PasswordSource::File:
      return ReadPasswordFile(options.passwordFile, cancelled, password);
    case PasswordSource::Terminal:
      break;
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
