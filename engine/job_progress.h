// SPDX-License-Identifier: GPL-3.0-or-later
// How far a run of files has got as a whole, and how long the rest will
// take at the pace so far. The window's progress dialog and lockwren-cli's
// progress line both reckon with it, so that they tell the same story.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace job_progress {

// A file, or a run of files, tells its time left once it has run this
// long: before that the pace says more about starting up than about the disk.
inline constexpr double kTimeLeftAfterSeconds = 3.0;

// The time the rest takes at the pace so far; negative while there is
// nothing to tell from.
double SecondsLeft(double elapsed, double doneFraction);

// How much of one file is done, from 0 to 1: percent of the pass running,
// pass from 1 of passes. passes 0: the file is done in one go (encrypting,
// hashing). The passes of a wipe take about as long as each other.
double FileFraction(int percent, int pass, int passes);

// 75 -> "1:15", 3725 -> "1:02:05".
std::string FormatDuration(double seconds);

class JobProgress {
 public:
  // sizes: each file's size in bytes, in the order they run.
  explicit JobProgress(std::vector<std::int64_t> sizes = {});

  std::size_t FileCount() const { return m_sizes.size(); }
  std::int64_t TotalBytes() const { return m_totalBytes; }

  // The file at index (from 0) starts; those before it count as done,
  // whether they ran or were skipped.
  void StartFile(std::size_t index);
  void StartPass(int pass, int passes);
  // percent: of the pass running, or of the file when it has no passes.
  void SetPercent(int percent);
  // The file running is done, all its passes included.
  void FinishFile();

  // The file running, from 1; 0 before the first.
  std::size_t FileNumber() const { return m_started ? m_index + 1 : 0; }
  std::int64_t BytesDone() const;
  // From 0 to 1: by bytes, or by files where there are no bytes to count.
  double FractionDone() const;
  // The time the rest of the run takes, elapsed seconds after it began;
  // negative before kTimeLeftAfterSeconds and while nothing is done.
  double SecondsLeft(double elapsed) const;

 private:
  double CurrentFileFraction() const;

  std::vector<std::int64_t> m_sizes;
  std::int64_t m_totalBytes = 0;
  std::int64_t m_bytesBefore = 0;  // of the files before the one running
  std::size_t m_index = 0;
  bool m_started = false;
  bool m_fileDone = false;
  int m_percent = 0;
  int m_pass = 0;
  int m_passes = 0;
};

}  // namespace job_progress
