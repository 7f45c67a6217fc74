// SPDX-License-Identifier: GPL-3.0-or-later
// Failures on cue, for tests: a table of faults, each tied to one kind of
// call of the file layer, that makes those calls fail (or move fewer bytes)
// the way a failing disk, a full one or a file system without unnamed files
// would. Nothing in the program installs faults; tests do, through
// ScopedFaults, and the fault-injecting lockwren-cli of tests/faults does.
// With no fault installed each check costs one relaxed atomic load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class FaultSite {
  Read,         // reading a source (pread)
  Write,        // writing a new file or a wipe pass (pwrite)
  SyncFile,     // syncing a file's data (fdatasync)
  SyncFolder,   // syncing the folder that received a new file
  UnnamedFile,  // creating a file without a name (O_TMPFILE)
};

struct Fault {
  FaultSite site = FaultSite::Read;
  // The errno the call fails with. 0 on Read or Write: the call moves at
  // most shortTo bytes instead, as a short read or write may.
  int error = 0;
  // Read and Write: the bytes that go through before the fault strikes; the
  // call that crosses the mark moves only what is left up to it.
  std::int64_t afterBytes = 0;
  // How many calls fail once the fault strikes; -1: every one.
  int times = -1;
  std::size_t shortTo = 0;
};

// Installs faults for as long as it lives; one set at a time.
class ScopedFaults {
 public:
  explicit ScopedFaults(std::vector<Fault> faults);
  ~ScopedFaults();
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;
};

// Installs faults for the rest of the process (the fault-injecting CLI).
void InstallFaults(std::vector<Fault> faults);

// For the file layer: counts a call made at site (failed or not) and
// returns its result, so that tests can see that the call was made at all.
int Counted(FaultSite site, int result);
// How many calls were made at site since the process started.
std::int64_t CallsMade(FaultSite site);

// For the file layer, before a call at site that would move *size bytes
// (nullptr for calls that move none): the errno it is to fail with, or 0
// to go ahead, with *size perhaps made smaller.
int InjectedFault(FaultSite site, std::size_t* size = nullptr);

}  // namespace platform
