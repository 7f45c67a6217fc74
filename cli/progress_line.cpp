// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <cstdio>

#include "platform/paths.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Below this, a rate says more about the clock than about the disk.
constexpr double kShortestRateSeconds = 0.05;
constexpr double kPercent = 100.0;
constexpr double kBytesPerMegabyte = 1e6;

}  // namespace

void ProgressLine::StartFile(const std::string& path, std::int64_t size, std::size_t index,
                             std::size_t count) {
  m_name = platform::NameOf(path);
  m_size = size;
  m_index = index;
  m_count = count;
  m_pass.clear();
  m_passNumber = m_passCount = 0;
  m_fileStart = m_passStart = std::chrono::steady_clock::now();
  Show(0);
}

void ProgressLine::StartPass(int pass, int passes) {
  m_pass = "pass " + std::to_string(pass) + " of " + std::to_string(passes);
  m_passNumber = pass;
  m_passCount = passes;
  m_passStart = std::chrono::steady_clock::now();
  Show(0);
}

void ProgressLine::Show(int percent) {
  if (!m_enabled) return;
  const double passSeconds = SecondsSince(m_passStart);
  const double bytes = static_cast<double>(m_size) * percent / kPercent;
  const double rate = passSeconds > kShortestRateSeconds && percent > 0 ? bytes / passSeconds : 0;
  // The passes of a wipe take about as long as each other.
  const double done =
      m_passCount > 0 ? (m_passNumber - 1 + percent / kPercent) / m_passCount : percent / kPercent;
  const double elapsed = SecondsSince(m_fileStart);
  const double left = elapsed >= kTimeLeftAfterSeconds ? SecondsLeft(elapsed, done) : -1;
  const std::string text = Compose(m_name, m_index, m_count, m_pass, percent, rate, left);
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  m_shown = true;
}

void ProgressLine::Clear() {
  if (!m_enabled || !m_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  m_shown = false;
}

std::string ProgressLine::Compose(const std::string& name, std::size_t index, std::size_t count,
                                  const std::string& pass, int percent, double bytesPerSecond,
                                  double secondsLeft) {
  std::string text = name;
  if (count > 1) text += "  file " + std::to_string(index) + " of " + std::to_string(count);
  if (!pass.empty()) text += "  " + pass;
  char number[48];
  std::snprintf(number, sizeof number, "  %3d %%", percent);
  text += number;
  if (bytesPerSecond > 0) {
    std::snprintf(number, sizeof number, "  %.1f MB/s", bytesPerSecond / kBytesPerMegabyte);
    text += number;
  }
  if (secondsLeft >= 0) text += "  " + FormatDuration(secondsLeft) + " left";
  return text;
}

std::string ProgressLine::FormatDuration(double seconds) {
  constexpr long kMinute = 60, kHour = 3600;
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  if (whole >= kHour)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kHour, whole % kHour / kMinute,
                  whole % kMinute);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / kMinute, whole % kMinute);
  return text;
}

double ProgressLine::SecondsLeft(double elapsed, double doneFraction) {
  if (doneFraction <= 0 || elapsed <= 0) return -1;
  if (doneFraction >= 1) return 0;
  return elapsed * (1 - doneFraction) / doneFraction;
}
