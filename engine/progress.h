// Progress as whole percentages, sent only when the percentage changes.
#pragma once

#include <cstdint>

#include "platform/message_target.h"

class ProgressReporter {
 public:
  ProgressReporter(platform::MessageTarget* target, std::uint32_t message, std::uintptr_t code,
                   std::int64_t total)
      : m_target(target), m_message(message), m_code(code), m_total(total) {}

  void Restart() { m_lastPercent = 0; }

  void Update(std::int64_t done) {
    const auto percent = static_cast<std::int32_t>(done * 100 / m_total);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_target->Send(m_message, m_code, percent);
  }

 private:
  platform::MessageTarget* m_target;
  std::uint32_t m_message;
  std::uintptr_t m_code;
  std::int64_t m_total;
  std::int32_t m_lastPercent = 0;
};
