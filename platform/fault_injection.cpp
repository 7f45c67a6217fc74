// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fault_injection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct ArmedFault {
  Fault fault;
  std::int64_t passed = 0;  // bytes that went through the site
  int struck = 0;           // calls failed so far
};

struct FaultTable {
  std::atomic<bool> armed{false};
  std::mutex mutex;
  std::vector<ArmedFault> faults;
};

FaultTable& Table() {
  static FaultTable table;
  return table;
}

void Install(std::vector<Fault> faults) {
  FaultTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.faults.clear();
  for (Fault& fault : faults) table.faults.push_back(ArmedFault{std::move(fault)});
  table.armed = !table.faults.empty();
}

// One fault's answer for a call; 0 lets it go ahead.
int Strike(ArmedFault& armed, std::size_t* size) {
  const Fault& fault = armed.fault;
  const bool moves = fault.site == FaultSite::Read || fault.site == FaultSite::Write;
  if (moves && size) {
    const auto wanted = static_cast<std::int64_t>(*size);
    if (armed.passed < fault.afterBytes) {
      // Up to the mark the call goes through, cut short where it crosses it.
      const std::int64_t room = fault.afterBytes - armed.passed;
      if (wanted > room) *size = static_cast<std::size_t>(room);
      armed.passed += static_cast<std::int64_t>(*size);
      return 0;
    }
  }
  if (fault.times >= 0 && armed.struck >= fault.times) return 0;
  ++armed.struck;
  if (fault.error == 0 && size) {
    *size = std::min(*size, std::max<std::size_t>(fault.shortTo, 1));
    armed.passed += static_cast<std::int64_t>(*size);
  }
  return fault.error;
}

}  // namespace

ScopedFaults::ScopedFaults(std::vector<Fault> faults) { Install(std::move(faults)); }

ScopedFaults::~ScopedFaults() { Install({}); }

void InstallFaults(std::vector<Fault> faults) { Install(std::move(faults)); }

namespace {
constexpr std::size_t kSites = static_cast<std::size_t>(FaultSite::UnnamedFile) + 1;
std::array<std::atomic<std::int64_t>, kSites>& Calls() {
  static std::array<std::atomic<std::int64_t>, kSites> calls{};
  return calls;
}
}  // namespace

int Counted(FaultSite site, int result) {
  Calls()[static_cast<std::size_t>(site)].fetch_add(1, std::memory_order_relaxed);
  return result;
}

std::int64_t CallsMade(FaultSite site) {
  return Calls()[static_cast<std::size_t>(site)].load(std::memory_order_relaxed);
}

int InjectedFault(FaultSite site, std::size_t* size) {
  FaultTable& table = Table();
  if (!table.armed.load(std::memory_order_relaxed)) return 0;
  std::lock_guard lock(table.mutex);
  for (ArmedFault& armed : table.faults)
    if (armed.fault.site == site) {
      if (const int error = Strike(armed, size)) return error;
    }
  return 0;
}

}  // namespace platform
