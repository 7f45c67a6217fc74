#include "cli/runner.h"

#include <cstdio>
#include <string>

#include "engine/file_names.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/terminal.h"

CliRunner::CliRunner(const CliOptions& options)
    : m_options(options),
      m_operation([this](const FailureReport& report) { ReportFailure(report); }),
      m_progress(!options.quiet && options.command != CliCommand::Hash &&
                 platform::IsTerminal(stderr)) {
  m_record.hWndNotify = this;
}

void CliRunner::ReportFailure(const FailureReport& report) {
  m_progress.Clear();
  std::fprintf(stderr, "lockwren-cli: %s: Error Code %X: %s (%s)\n", m_record.strSource.c_str(),
               platform::CodeNumber(report.code), report.text.c_str(), report.function.c_str());
  m_reported = true;
}

ExitStatus CliRunner::Run() {
  switch (m_options.command) {
    case CliCommand::Encrypt:
      m_record.nOperation = OPERATION_ENCRYPT;
      break;
    case CliCommand::Decrypt:
      m_record.nOperation = OPERATION_DECRYPT;
      break;
    case CliCommand::Hash:
      m_record.nOperation = OPERATION_HASH;
      break;
    default:
      break;
  }
  for (const std::string& path : m_options.files) {
    if (m_options.command == CliCommand::Hash && !m_operation.OpenCipherContextForHashing())
      return kExitFailed;  // a fresh hash for every file
    const Outcome outcome = RunFile(path);
    if (outcome == Outcome::Cancelled) return kExitCancelled;
    if (outcome != Outcome::Finished) return kExitFailed;
  }
  return kExitDone;
}

CliRunner::Outcome CliRunner::RunFile(const std::string& path) {
  m_record.strSource = path;
  m_outcome = Outcome::None;
  m_reported = false;
  m_progress.StartFile(path, platform::FileSizeAt(path));
  switch (m_options.command) {
    case CliCommand::Encrypt:
      m_record.strTarget = EncryptedFileName(path);
      m_operation.RunWorker(WorkerKind::Crypt, &m_record);
      break;
    case CliCommand::Decrypt:
      m_record.strTarget = DecryptedFileName(path);
      m_operation.RunWorker(WorkerKind::Crypt, &m_record);
      break;
    case CliCommand::Hash:
      m_operation.RunWorker(WorkerKind::Hash, &m_record);
      break;
    default:
      m_operation.RunWorker(WorkerKind::Wipe, &m_record);
      break;
  }
  m_progress.Clear();
  // A failure that came without a report; say something all the same.
  if (m_outcome == Outcome::Failed && !m_reported)
    std::fprintf(stderr, "lockwren-cli: %s: failed\n", path.c_str());
  if (m_outcome == Outcome::Cancelled)
    std::fprintf(stderr, "lockwren-cli: %s: cancelled\n", path.c_str());
  return m_outcome;
}

std::intptr_t CliRunner::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  const std::optional<WorkerEvent> event = DecodeWorkerMessage(message, wParam, lParam);
  if (!event) return 0;
  switch (event->kind) {
    case WorkerEventKind::Progress:
      m_progress.Show(event->percent);
      break;
    case WorkerEventKind::Pass:
      m_progress.StartPass(event->pass, m_options.passes);
      break;
    case WorkerEventKind::Failed:
      m_outcome = Outcome::Failed;
      break;
    case WorkerEventKind::Cancelled:
      m_outcome = Outcome::Cancelled;
      break;
    case WorkerEventKind::Finished:
      m_outcome = Outcome::Finished;
      if (event->worker == WorkerKind::Hash) {
        const std::string digits(event->digest.begin(), event->digest.end());
        m_progress.Clear();
        std::printf("%s  %s\n", digits.c_str(), m_record.strSource.c_str());
        std::fflush(stdout);
      }
      break;
  }
  return 0;
}
