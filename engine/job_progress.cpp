// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/job_progress.h"

#include <algorithm>
#include <cstdio>

namespace job_progress {
namespace {

constexpr double kPercent = 100.0;

}  // namespace

double SecondsLeft(double elapsed, double doneFraction) {
  if (doneFraction <= 0 || elapsed <= 0) return -1;
  if (doneFraction >= 1) return 0;
  return elapsed * (1 - doneFraction) / doneFraction;
}

double FileFraction(int percent, int pass, int passes) {
  const double ofPass = std::clamp(percent / kPercent, 0.0, 1.0);
  if (passes <= 0) return ofPass;
  const int before = std::clamp(pass, 1, passes) - 1;
  return (before + ofPass) / passes;
}

std::string FormatDuration(double seconds) {
  constexpr long kMinute = 60, kHour = 3600;
  const long whole = static_cast<long>(std::max(seconds, 0.0) + 0.5);
  char text[32];
  if (whole >= kHour)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kHour, whole % kHour / kMinute,
                  whole % kMinute);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / kMinute, whole % kMinute);
  return text;
}

JobProgress::JobProgress(std::vector<std::int64_t> sizes) : m_sizes(std::move(sizes)) {
  for (std::int64_t& size : m_sizes) {
    size = std::max<std::int64_t>(size, 0);  // a size that could not be read counts as nothing
    m_totalBytes += size;
  }
}

void JobProgress::StartFile(std::size_t index) {
  if (m_sizes.empty()) return;
  index = std::min(index, m_sizes.size() - 1);
  m_bytesBefore = 0;
  for (std::size_t i = 0; i < index; ++i) m_bytesBefore += m_sizes[i];
  m_index = index;
  m_started = true;
  m_fileDone = false;
  m_percent = m_pass = m_passes = 0;
}

void JobProgress::StartPass(int pass, int passes) {
  m_pass = pass;
  m_passes = passes;
  m_percent = 0;
}

void JobProgress::SetPercent(int percent) { m_percent = percent; }

void JobProgress::FinishFile() { m_fileDone = true; }

double JobProgress::CurrentFileFraction() const {
  if (!m_started) return 0;
  return m_fileDone ? 1.0 : FileFraction(m_percent, m_pass, m_passes);
}

std::int64_t JobProgress::BytesDone() const {
  if (!m_started) return 0;
  const auto current = static_cast<double>(m_sizes[m_index]) * CurrentFileFraction();
  return m_bytesBefore + static_cast<std::int64_t>(current);
}

double JobProgress::FractionDone() const {
  if (!m_started) return 0;
  if (m_totalBytes > 0) return static_cast<double>(BytesDone()) / static_cast<double>(m_totalBytes);
  return (static_cast<double>(m_index) + CurrentFileFraction()) /
         static_cast<double>(m_sizes.size());
}

double JobProgress::SecondsLeft(double elapsed) const {
  if (elapsed < kTimeLeftAfterSeconds) return -1;
  return job_progress::SecondsLeft(elapsed, FractionDone());
}

}  // namespace job_progress
