#include "cli/runner.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/report_lines.h"
#include "engine/file_names.h"
#include "engine/wipe_warning.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/terminal.h"

namespace {

void PrintLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// "." and ".." name a folder by where one stands in it: it is emptied, but
// not removed, as rm refuses to.
bool NamesItselfOrParent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string_view name = platform::NameOf(path);
  return name == "." || name == "..";
}

}  // namespace

CliRunner::CliRunner(const CliOptions& options)
    : m_options(options),
      m_operation([this](const FailureReport& report) { ReportFailure(report); }),
      m_progress(!options.quiet && platform::IsTerminal(stderr)) {
  m_record.hWndNotify = this;
}

ExitStatus CliRunner::Prepare() {
  m_work = BuildWorkList(m_options);
  if (m_options.command == CliCommand::Wipe && !m_work.foldersWithoutRecursion.empty()) {
    for (const std::string& folder : m_work.foldersWithoutRecursion)
      PrintLine("lockwren-cli: " + folder +
                ": is a folder; wipe -r wipes the files in it and removes the folders it empties");
    return kExitUsage;
  }
  return kExitDone;
}

void CliRunner::ReportFailure(const FailureReport& report) {
  m_progress.Clear();
  PrintLine(FailureLine(m_record.strSource, report));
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
    case CliCommand::Verify:
      m_record.nOperation = OPERATION_VERIFY;
      break;
    case CliCommand::Hash:
      m_record.nOperation = OPERATION_HASH;
      break;
    default:
      m_record.nOperation = OPERATION_WIPE;
      break;
  }
  std::size_t failed = 0, counted = 0, fileIndex = 0;
  for (const WorkItem& item : m_work.items) {
    if (item.kind == WorkItem::Kind::Skipped) {
      PrintLine(item.line);
      continue;
    }
    ++counted;
    bool ok = false;
    if (item.kind == WorkItem::Kind::Failed) {
      PrintLine(item.line);
    } else {
      if (m_options.command == CliCommand::Hash && !m_operation.OpenCipherContextForHashing())
        return kExitFailed;  // a fresh hash for every file
      const Outcome outcome = RunFile(item.path, ++fileIndex);
      if (outcome == Outcome::Cancelled) return kExitCancelled;
      ok = outcome == Outcome::Finished;
    }
    if (!ok) {
      ++failed;
      if (!m_options.keepGoing) return kExitFailed;
    }
  }
  if (m_options.command == CliCommand::Wipe && m_options.recursive && !RemoveEmptiedFolders())
    ++failed;
  if (failed == 0) return kExitDone;
  PrintLine("lockwren-cli: " + FailureSummary(failed, counted));
  return kExitFailed;
}

bool CliRunner::RemoveEmptiedFolders() {
  bool ok = true;
  // Subfolders come after their folder in the list: remove from the end.
  for (auto folder = m_work.folders.rbegin(); folder != m_work.folders.rend(); ++folder) {
    if (NamesItselfOrParent(*folder)) continue;
    const std::error_code error = platform::RemoveEmptyFolder(folder->c_str());
    // A folder that still holds something (a file that failed, a link that
    // was skipped) stays as it is, and so does a mount point.
    if (!error || error == platform::ErrnoError(ENOTEMPTY) ||
        error == platform::ErrnoError(EEXIST) || error == platform::ErrnoError(EBUSY))
      continue;
    PrintLine(FailureLine(*folder, MakeFailureReport(error, "RemoveDirectory")));
    ok = false;
    if (!m_options.keepGoing) break;
  }
  return ok;
}

void CliRunner::WarnWhereOverwritingCannotReach(const std::string& path) {
  // Overwriting passes only; removing without overwriting promises nothing more.
  if (m_options.passes == 0) return;
  if (const std::optional<WipeWarning> warning = CheckWipeReach(path))
    PrintLine("lockwren-cli: " + path + ": warning: " + warning->text);
}

CliRunner::Outcome CliRunner::RunFile(const std::string& path, std::size_t index) {
  m_record.strSource = path;
  m_outcome = Outcome::None;
  m_reported = false;
  if (m_options.command == CliCommand::Wipe) WarnWhereOverwritingCannotReach(path);
  m_progress.StartFile(path, platform::FileSizeAt(path), index, m_work.fileCount);
  switch (m_options.command) {
    case CliCommand::Encrypt:
      m_record.strTarget = EncryptedFileName(path);
      m_operation.RunWorker(WorkerKind::Crypt, &m_record);
      break;
    case CliCommand::Decrypt:
      m_record.strTarget = DecryptedFileName(path);
      m_operation.RunWorker(WorkerKind::Crypt, &m_record);
      break;
    case CliCommand::Verify:
      m_record.strTarget.clear();  // every tag is checked, nothing is written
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
        std::fputs(HashLine(digits, m_record.strSource).c_str(), stdout);
        std::fflush(stdout);
      }
      break;
  }
  return 0;
}
