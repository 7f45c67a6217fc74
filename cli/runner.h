// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one command over its files on the engine's workers, two files at a
// time where that pays off, and reports them in the order of the list.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_lane.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/work_list.h"

enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 130 };

class CliRunner {
 public:
  // Files in flight at once: one file's crypto overlaps the other's reading,
  // writing and syncing, on a machine's two cores or more.
  static constexpr std::size_t kFilesInFlight = 2;

  explicit CliRunner(const CliOptions& options);
  ~CliRunner();

  // Reads the folders of the command line (-r) and removes from the
  // folders it touches what killed runs left (hidden parts nobody holds).
  // A usage error, with its message printed, when the command cannot start
  // over them: a wipe is never given a folder without -r, and -r never
  // the root folder.
  ExitStatus Prepare();

  // Set up for the command after Prepare(), before Run(). The cancel flag is
  // the run's: a Ctrl+C stops every file in flight.
  std::atomic<bool>* CancelFlag() { return &m_cancel; }
  void SetWipingPasses(int passes);
  // The key, for every file in flight, and what encrypting writes; a
  // failure has been printed. The files in flight share format 2's key
  // ring: one Argon2id for the run.
  bool OpenCipherContexts(std::u16string_view password);
  // Looks at every file before anything starts (see cli/file_checks.h) and
  // prints, all together, why those that cannot be done cannot: with the
  // folders that could not be read and those named without -r. Returns how
  // many files are refused; they count as failed in the run.
  std::size_t CheckFiles();
  // Whether any file is left to work on.
  bool HasFilesToRun() const;
  // Prints the summary of a run in which no file was started.
  ExitStatus EndWithoutRunning(std::size_t failed);

  // Refuses, with its line printed, a file in format 1 that is to go to
  // standard output: nothing of it could be checked before its end.
  bool CheckStreamable();

  // A Ctrl+C pressed before (the run is cancelled) cancels the first file.
  ExitStatus Run();

 private:
  // Two files in flight where a file waits for its disk and the next can
  // run meanwhile: a batch to encrypt or decrypt on a disk.
  bool TwoInFlightPayOff() const;
  // The hidden parts that killed runs left in the folders of the run.
  void RemoveLeftoverParts() const;
  // Encrypting: once, the files whose names will not come back as they are.
  void TellOfNamesThatChange() const;
  // A warning line before wiping a file whose old blocks overwriting cannot reach.
  std::string WipeWarning(const std::string& path) const;
  // Starts the file of item on lane; unless itsTurn, it waits for Allow()
  // before anything lasting.
  void StartFile(std::size_t item, FileLane& lane, bool itsTurn);
  FileLane* FreeLane();
  // Starts files after item on the free lanes.
  void StartAhead(std::size_t item);
  // Lets the file of item go on (starting it if it was not), waits for it
  // and prints what it said. *endsRun: the run cannot go on, whatever -k says.
  FileLane::Outcome RunInTurn(std::size_t item, bool* endsRun);
  bool MayRunAgain(FileLane& lane) const;
  // The file whose progress the terminal shows; nullptr: none.
  void ShowProgressOf(const FileLane* lane, const FileLane::Job* job);
  void OnProgress(const FileLane& lane, bool newPass);
  void Print(const std::vector<FileLane::Line>& lines);
  // Reports (once) a line that did not reach standard output.
  bool OutputLost();
  // Stops every file in flight short of what lasts and forgets what it said.
  void AbandonFilesInFlight();
  // After a wipe with -r: the folders that it emptied go too.
  bool RemoveEmptiedFolders();

  const CliOptions& m_options;
  WorkList m_work;
  std::int32_t m_operationCode = 0;
  WorkerKind m_kind = WorkerKind::Crypt;
  std::vector<std::size_t> m_ordinal;  // each item's number among the files, from 1
  std::vector<FileLane*> m_laneOf;     // each item's lane while it is in flight
  std::size_t m_nextToStart = 0;       // the first item not started yet
  std::atomic<bool> m_cancel{false};
  std::array<std::unique_ptr<FileLane>, kFilesInFlight> m_lanes;
  std::size_t m_laneCount = 1;

  std::mutex m_progressMutex;  // guards what follows
  ProgressLine m_progress;
  const FileLane* m_shown = nullptr;
  // A line that did not reach standard output (a full disk behind a
  // redirection): the file it was about counts as failed.
  std::error_code m_outputLost;
};
