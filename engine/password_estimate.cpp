// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/password_estimate.h"

#include <cmath>
#include <cstdio>

namespace password_estimate {
namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kYear = 365.25 * kDay;
constexpr double kBytesPerKiB = 1024;
// Every pass reads two 1 KiB blocks and writes one for each block of memory.
constexpr double kTrafficPerBlockPerPass = 3;
constexpr double kMillionYearsLog10 = 6;

// n rounded to two significant digits, with thousands separated: 4,000.
std::string Rounded(double n) {
  const double scale = std::pow(10.0, std::floor(std::log10(n)) - 1);
  const auto whole =
      static_cast<long long>(n >= 10 ? std::round(n / scale) * scale : std::round(n));
  std::string digits = std::to_string(whole);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string About(double count, const char* unit) {
  const std::string number = Rounded(count);
  return "about " + number + " " + unit + (number == "1" ? "" : "s");
}

std::string FormatName(int format) { return "format " + std::to_string(format); }

}  // namespace

double GuessesPerSecond(int format, const lwx2::KdfCost& cost) {
  if (format != 2) return kFormat1GuessesPerSecond;
  const double traffic = kTrafficPerBlockPerPass * kBytesPerKiB * cost.memoryKiB * cost.passes;
  return traffic > 0 ? kGpuMemoryBytesPerSecond / traffic : kGpuMemoryBytesPerSecond;
}

double SecondsToGuessLog10(double guessesLog10, int format, const lwx2::KdfCost& cost) {
  return guessesLog10 - std::log10(GuessesPerSecond(format, cost));
}

bool IsWeak(double guessesLog10, int format, const lwx2::KdfCost& cost) {
  return SecondsToGuessLog10(guessesLog10, format, cost) < std::log10(kWeakBelowSeconds);
}

std::string DurationInWords(double secondsLog10) {
  if (secondsLog10 < 0) return "less than a second";
  if (secondsLog10 >= kMillionYearsLog10 + std::log10(kYear)) return "more than a million years";
  // A hair more than 10^x: 86400 s must come back as a day, not 86399.99 s.
  constexpr double kRoundTrip = 1 + 1e-12;
  const double seconds = std::pow(10.0, secondsLog10) * kRoundTrip;
  if (seconds < kMinute) return About(seconds, "second");
  if (seconds < kHour) return About(seconds / kMinute, "minute");
  if (seconds < kDay) return About(seconds / kHour, "hour");
  if (seconds < kYear) return About(seconds / kDay, "day");
  return About(seconds / kYear, "year");
}

std::string GuessTimeSentence(double guessesLog10, int format, const lwx2::KdfCost& cost) {
  return "One GPU would need " + DurationInWords(SecondsToGuessLog10(guessesLog10, format, cost)) +
         " to guess this password in " + FormatName(format) + ".";
}

std::string WeakPasswordWarning(double guessesLog10, int format, const lwx2::KdfCost& cost) {
  if (!IsWeak(guessesLog10, format, cost)) return {};
  std::string text = "a weak password: one GPU would guess it in " +
                     DurationInWords(SecondsToGuessLog10(guessesLog10, format, cost)) + " in " +
                     FormatName(format);
  if (format != 2)
    text +=
        "; format 2 would make that " + DurationInWords(SecondsToGuessLog10(guessesLog10, 2, cost));
  return text;
}

}  // namespace password_estimate
