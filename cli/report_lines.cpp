// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/report_lines.h"

#include <cstdio>

#include "platform/error.h"

namespace {

constexpr const char* kWrongPasswordWords = "The password is wrong, or the file is damaged";

// The system's text reads as part of a line: no closing full stop.
std::string Words(const FailureReport& report) {
  if (platform::IsStatus(report.code) &&
      platform::CodeNumber(report.code) == platform::kStatusAuthTagMismatch)
    return kWrongPasswordWords;
  std::string words = report.text;
  while (!words.empty() && (words.back() == '.' || words.back() == ' ' || words.back() == '\n'))
    words.pop_back();
  return words.empty() ? "Failed" : words;
}

std::string CodeText(const std::error_code& code) {
  char number[16];
  if (platform::IsStatus(code)) {
    std::snprintf(number, sizeof number, "%X", platform::CodeNumber(code));
    return number;
  }
  std::snprintf(number, sizeof number, "%d", code.value());
  const std::string name = platform::ErrnoName(code);
  return name.empty() ? std::string(number) : std::string(number) + " " + name;
}

}  // namespace

std::string FailureLine(std::string_view path, const FailureReport& report,
                        std::string_view reason) {
  const std::string words = reason.empty() ? Words(report) : std::string(reason);
  return "lockwren-cli: " + std::string(path) + ": " + words + " (Error Code " +
         CodeText(report.code) + ", " + report.linuxCall + ")";
}

std::string HashLine(std::string_view digits, std::string_view path) {
  std::string escaped;
  bool needsEscape = false;
  for (const char c : path) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        needsEscape = true;
        break;
      case '\n':
        escaped += "\\n";
        needsEscape = true;
        break;
      case '\r':
        escaped += "\\r";
        needsEscape = true;
        break;
      default:
        escaped += c;
    }
  }
  return (needsEscape ? "\\" : "") + std::string(digits) + "  " + escaped + "\n";
}

std::string GroupThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  constexpr std::size_t kGroup = 3;
  for (std::size_t at = digits.size(); at > kGroup; at -= kGroup) digits.insert(at - kGroup, ",");
  return digits;
}

std::string FailureSummary(std::size_t failed, std::size_t total) {
  return GroupThousands(failed) + " of " + GroupThousands(total) +
         (total == 1 ? " file failed" : " files failed");
}
