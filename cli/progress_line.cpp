// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <charconv>
#include <cstdio>

#include "cli/text_columns.h"
#include "platform/paths.h"
#include "platform/terminal.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Below this, a rate says more about the clock than about the disk.
constexpr double kShortestRateSeconds = 0.05;
constexpr double kPercent = 100.0;
constexpr double kBytesPerMegabyte = 1e6;

// 12.34 -> "12.3".
std::string OneDecimal(double value) {
  char digits[32];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  return std::string(digits, end.ptr);
}

// A terminal that does not tell its width is taken for the usual one.
constexpr std::size_t kAssumedColumns = 80;

std::size_t ColumnsOfStderr() {
  const std::size_t columns = platform::TerminalColumns(stderr);
  return columns ? columns : kAssumedColumns;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled) : m_enabled(enabled) {
  if (!m_enabled) return;
  platform::WatchTerminalSize();
  m_columns = ColumnsOfStderr();
}

void ProgressLine::StartFile(const std::string& path, std::int64_t size, std::size_t index,
                             std::size_t count) {
  m_name = PrintableText(platform::NameOf(path));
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
  const double done = job_progress::FileFraction(percent, m_passNumber, m_passCount);
  const double elapsed = SecondsSince(m_fileStart);
  const double left = elapsed >= kTimeLeftAfterSeconds ? SecondsLeft(elapsed, done) : -1;
  if (platform::TerminalResized()) m_columns = ColumnsOfStderr();
  const std::string text =
      Compose(m_name, m_index, m_count, m_pass, percent, rate, left, m_columns);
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
                                  double secondsLeft, std::size_t columns) {
  std::string fileOf, passText, rate, left;
  if (count > 1) fileOf = "  file " + std::to_string(index) + " of " + std::to_string(count);
  if (!pass.empty()) passText = "  " + pass;
  std::string percentText = std::to_string(percent) + " %";
  percentText.insert(0, percentText.size() < 7 ? 7 - percentText.size() : 0, ' ');  // "   5 %"
  if (bytesPerSecond > 0) rate = "  " + OneDecimal(bytesPerSecond / kBytesPerMegabyte) + " MB/s";
  if (secondsLeft >= 0) left = "  " + FormatDuration(secondsLeft) + " left";
  const auto rest = [&] { return fileOf + passText + percentText + rate + left; };
  if (columns == 0) return name + rest();

  const std::size_t width = columns - 1;
  const std::size_t nameColumns = std::min(DisplayColumns(name), kShortestName);
  // What gives way first on a narrow terminal.
  for (std::string* part : {&rate, &left, &fileOf, &passText}) {
    if (DisplayColumns(rest()) + nameColumns <= width) break;
    part->clear();
  }
  const std::string tail = rest();
  const std::size_t tailColumns = DisplayColumns(tail);
  const std::string shortName =
      ShortenInTheMiddle(name, width > tailColumns ? width - tailColumns : 0);
  return CutToColumns(shortName + tail, width);
}
