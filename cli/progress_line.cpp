#include "cli/progress_line.h"

#include <cstdio>

#include "platform/paths.h"

void ProgressLine::StartFile(const std::string& path, std::int64_t size) {
  m_name = platform::NameOf(path);
  m_size = size;
  m_pass.clear();
  m_start = std::chrono::steady_clock::now();
  Show(0);
}

void ProgressLine::StartPass(int pass, int passes) {
  m_pass = "Pass " + std::to_string(pass) + " of " + std::to_string(passes);
  m_start = std::chrono::steady_clock::now();
  Show(0);
}

void ProgressLine::Show(int percent) {
  if (!m_enabled) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  const double bytes = static_cast<double>(m_size) * percent / 100.0;
  char rate[32] = "";
  if (seconds > 0.05 && percent > 0)
    std::snprintf(rate, sizeof rate, "  %.1f MB/s", bytes / seconds / 1e6);
  std::fprintf(stderr, "\r\033[K%s%s%s  %3d %%%s", m_name.c_str(), m_pass.empty() ? "" : "  ",
               m_pass.c_str(), percent, rate);
  std::fflush(stderr);
  m_shown = true;
}

void ProgressLine::Clear() {
  if (!m_enabled || !m_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  m_shown = false;
}
