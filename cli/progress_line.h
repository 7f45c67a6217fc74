// SPDX-License-Identifier: GPL-3.0-or-later
// The live progress line on a terminal's stderr: name, which file of how
// many, pass, percentage, throughput, and for a long file the time left.
// Silent when stderr is not a terminal or --quiet is given.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class ProgressLine {
 public:
  // A file shows its time left once it has run this long.
  static constexpr double kTimeLeftAfterSeconds = 3.0;

  explicit ProgressLine(bool enabled) : m_enabled(enabled) {}

  // index: from 1, of count files.
  void StartFile(const std::string& path, std::int64_t size, std::size_t index, std::size_t count);
  void StartPass(int pass, int passes);
  void Show(int percent);
  void Clear();

  // The text of the line, without the terminal's controls.
  static std::string Compose(const std::string& name, std::size_t index, std::size_t count,
                             const std::string& pass, int percent, double bytesPerSecond,
                             double secondsLeft);

  // 75 -> "1:15", 3725 -> "1:02:05".
  static std::string FormatDuration(double seconds);

  // The time the rest of a file takes at the pace so far; negative while
  // there is nothing to tell from.
  static double SecondsLeft(double elapsed, double doneFraction);

 private:
  bool m_enabled;
  std::string m_name;
  std::int64_t m_size = 0;
  std::size_t m_index = 1;
  std::size_t m_count = 1;
  std::string m_pass;
  int m_passNumber = 0;  // 0: no passes (encrypting, hashing, removing only)
  int m_passCount = 0;
  std::chrono::steady_clock::time_point m_fileStart;
  std::chrono::steady_clock::time_point m_passStart;
  bool m_shown = false;
};
