// Runs one command over its files, one file at a time, on the engine's
// workers, and turns their events into output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/work_list.h"
#include "engine/operation.h"

enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 130 };

class CliRunner : public platform::MessageTarget {
 public:
  explicit CliRunner(const CliOptions& options);

  // Reads the folders of the command line (-r). A usage error, with its
  // message printed, when the command cannot start over them: a wipe is
  // never given a folder without -r.
  ExitStatus Prepare();

  // Set up for the command (password, wipe mode) after Prepare(), before Run().
  Operation& GetOperation() { return m_operation; }

  // A Ctrl+C pressed before (the operation is cancelled) cancels the first file.
  ExitStatus Run();

  // Prints a failure as one line on stderr.
  void ReportFailure(const FailureReport& report);

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  enum class Outcome { None, Finished, Failed, Cancelled };

  // A warning line before wiping a file whose old blocks overwriting cannot reach.
  void WarnWhereOverwritingCannotReach(const std::string& path);
  Outcome RunFile(const std::string& path, std::size_t index);
  // After a wipe with -r: the folders that it emptied go too.
  bool RemoveEmptiedFolders();

  const CliOptions& m_options;
  WorkList m_work;
  Operation m_operation;
  OperationRecord m_record;
  ProgressLine m_progress;
  Outcome m_outcome = Outcome::None;
  bool m_reported = false;
};
