// The live progress line on a terminal's stderr: name, pass, percentage,
// throughput. Silent when stderr is not a terminal or --quiet is given.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : m_enabled(enabled) {}

  void StartFile(const std::string& path, std::int64_t size);
  void StartPass(int pass, int passes);
  void Show(int percent);
  void Clear();

 private:
  bool m_enabled;
  std::string m_name;
  std::int64_t m_size = 0;
  std::string m_pass;
  std::chrono::steady_clock::time_point m_start;
  bool m_shown = false;
};
