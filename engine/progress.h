// SPDX-License-Identifier: GPL-3.0-or-later
// Progress as whole percentages, posted only when the percentage changes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/worker_messages.h"

class ProgressReporter {
 public:
  ProgressReporter(WorkerEventSink* sink, WorkerKind worker, std::int64_t total)
      : m_sink(sink), m_worker(worker), m_total(total) {}

  void Restart() { m_lastPercent = 0; }

  void Update(std::int64_t done) {
    constexpr std::int64_t kWhole = 100;
    // Nothing to do is all done: an empty file.
    // A file can hold more than its size said (those under /proc say 0).
    const auto percent =
        m_total > 0 ? static_cast<int>(std::min(done * kWhole / m_total, kWhole)) : int{kWhole};
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_sink->Post(WorkerEvent::Progress(m_worker, percent));
  }

 private:
  WorkerEventSink* m_sink;
  WorkerKind m_worker;
  std::int64_t m_total;
  int m_lastPercent = 0;
};
