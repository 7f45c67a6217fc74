// Runs one operation over the files of the command line, one file at a time,
// on the engine's workers, and turns their messages into output.
#pragma once

#include <cstdint>
#include <string>

#include "cli/options.h"
#include "cli/progress_line.h"
#include "engine/operation.h"

enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 130 };

class CliRunner : public platform::MessageTarget {
 public:
  explicit CliRunner(const CliOptions& options);
  ~CliRunner() override;

  // The cipher context must be open for encrypt and decrypt. A Ctrl+C
  // pressed before (g_bCancel) cancels the first file.
  ExitStatus Run();

  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  enum class Outcome { None, Finished, Failed, Cancelled };

  Outcome RunFile(const std::string& path);

  const CliOptions& m_options;
  OperationRecord m_record;
  ProgressLine m_progress;
  Outcome m_outcome = Outcome::None;
  bool m_reported = false;
};
