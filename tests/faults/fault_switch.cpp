// SPDX-License-Identifier: GPL-3.0-or-later
// Linked only into lockwren-cli-faults, the test build of lockwren-cli: reads
// faults to inject from LOCKWREN_FAULTS before main runs, so that scripts
// can play a file system without unnamed files, a full disk or a failing
// one through the real command line. lockwren-cli itself never reads it.
//
//   LOCKWREN_FAULTS=SITE:ERROR[@AFTER][*TIMES][,...]
//   SITE   read | write | sync-file | sync-folder | unnamed-file
//   ERROR  EIO | ENOSPC | EOPNOTSUPP | EROFS | short/N (transfers of at most N bytes)
//   AFTER  bytes that go through first (read and write)
//   TIMES  calls that fail once it strikes (default: all)
//
// e.g. LOCKWREN_FAULTS=unnamed-file:EOPNOTSUPP   (the hidden-file path)

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fault_injection.h"

namespace {

bool ParseFault(const std::string& text, platform::Fault* fault) {
  static const std::map<std::string, platform::FaultSite> kSites = {
      {"read", platform::FaultSite::Read},
      {"write", platform::FaultSite::Write},
      {"sync-file", platform::FaultSite::SyncFile},
      {"sync-folder", platform::FaultSite::SyncFolder},
      {"unnamed-file", platform::FaultSite::UnnamedFile}};
  static const std::map<std::string, int> kErrors = {
      {"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EOPNOTSUPP", EOPNOTSUPP}, {"EROFS", EROFS}};
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  const auto site = kSites.find(text.substr(0, colon));
  if (site == kSites.end()) return false;
  fault->site = site->second;
  std::string rest = text.substr(colon + 1);
  if (const auto times = rest.find('*'); times != std::string::npos) {
    fault->times = std::stoi(rest.substr(times + 1));
    rest.resize(times);
  }
  if (const auto after = rest.find('@'); after != std::string::npos) {
    fault->afterBytes = std::stoll(rest.substr(after + 1));
    rest.resize(after);
  }
  if (rest.rfind("short/", 0) == 0) {
    fault->error = 0;
    fault->shortTo = std::stoul(rest.substr(6));
    return fault->shortTo > 0;
  }
  const auto error = kErrors.find(rest);
  if (error == kErrors.end()) return false;
  fault->error = error->second;
  return true;
}

const bool kInstalled = [] {
  const char* setting = std::getenv("LOCKWREN_FAULTS");
  if (!setting || !*setting) return false;
  std::vector<platform::Fault> faults;
  std::stringstream entries(setting);
  for (std::string entry; std::getline(entries, entry, ',');) {
    platform::Fault fault;
    bool parsed = false;
    try {
      parsed = ParseFault(entry, &fault);
    } catch (const std::exception&) {
    }
    if (!parsed) {
      std::fprintf(stderr, "lockwren-cli-faults: cannot read the fault '%s'\n", entry.c_str());
      std::exit(2);
    }
    faults.push_back(fault);
  }
  platform::InstallFaults(faults);
  return true;
}();

}  // namespace
