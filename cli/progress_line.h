// SPDX-License-Identifier: GPL-3.0-or-later
// The live progress line on a terminal's stderr: name, which file of how
// many, pass, percentage, throughput, and for a long file the time left.
// Silent when stderr is not a terminal or --quiet is given. The line fits
// the terminal's width, also after the terminal is resized: a long name is
// shortened in the middle, and on a narrow terminal the rate, the time
// left, which file and the pass go, in that order; it never wraps.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/job_progress.h"

class ProgressLine {
 public:
  // A file shows its time left once it has run this long.
  static constexpr double kTimeLeftAfterSeconds = job_progress::kTimeLeftAfterSeconds;

  // A name keeps at least this many columns before other parts give way.
  static constexpr std::size_t kShortestName = 12;

  explicit ProgressLine(bool enabled);
  // Whether anything is drawn at all (a terminal, and not quiet).
  bool Enabled() const { return m_enabled; }

  // index: from 1, of count files.
  void StartFile(const std::string& path, std::int64_t size, std::size_t index, std::size_t count);
  void StartPass(int pass, int passes);
  void Show(int percent);
  void Clear();

  // The text of the line, without the terminal's controls, in fewer than
  // columns columns (0: as long as it takes). The last column stays empty:
  // a line that filled it would leave the cursor waiting to wrap.
  static std::string Compose(const std::string& name, std::size_t index, std::size_t count,
                             const std::string& pass, int percent, double bytesPerSecond,
                             double secondsLeft, std::size_t columns = 0);

  // 75 -> "1:15", 3725 -> "1:02:05".
  static std::string FormatDuration(double seconds) {
    return job_progress::FormatDuration(seconds);
  }

  // The time the rest of a file takes at the pace so far; negative while
  // there is nothing to tell from.
  static double SecondsLeft(double elapsed, double doneFraction) {
    return job_progress::SecondsLeft(elapsed, doneFraction);
  }

 private:
  bool m_enabled;
  std::size_t m_columns = 0;  // the terminal's width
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
