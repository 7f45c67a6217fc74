// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "cli/file_checks.h"
#include "cli/report_lines.h"
#include "engine/file_names.h"
#include "engine/lwx2_header.h"
#include "engine/lwx2_keys.h"
#include "engine/outcome_texts.h"
#include "engine/wipe_warning.h"
#include "platform/error.h"
#include "platform/file_systems.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/new_file.h"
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
    : m_options(options), m_progress(!options.quiet && platform::IsTerminal(stderr)) {
  for (auto& lane : m_lanes) {
    lane = std::make_unique<FileLane>(
        &m_cancel, [this](const FileLane& l, bool newPass) { OnProgress(l, newPass); });
    lane->GetOperation().SetWorkerPause(0);  // scripts over many small files are not slowed down
  }
}

// The lanes stop before anything they report to goes.
CliRunner::~CliRunner() { AbandonFilesInFlight(); }

ExitStatus CliRunner::Prepare() {
  m_work = BuildWorkList(m_options);
  if (!m_work.rootFolders.empty()) {
    // As rm --preserve-root: nothing at all is done.
    for (const std::string& folder : m_work.rootFolders)
      PrintLine("lockwren-cli: " + folder +
                ": is the root folder, which -r does not take; nothing was done");
    return kExitUsage;
  }
  if (m_options.command == CliCommand::Wipe && !m_work.foldersWithoutRecursion.empty()) {
    for (const std::string& folder : m_work.foldersWithoutRecursion)
      PrintLine("lockwren-cli: " + folder +
                ": is a folder; wipe -r wipes the files in it and removes the folders it empties");
    return kExitUsage;
  }
  RemoveLeftoverParts();
  // Format 2 keeps every name as it is.
  if (m_options.command == CliCommand::Encrypt && m_options.format == 1) TellOfNamesThatChange();
  m_laneCount = TwoInFlightPayOff() ? kFilesInFlight : 1;
  m_laneOf.assign(m_work.items.size(), nullptr);
  m_ordinal.assign(m_work.items.size(), 0);
  std::size_t files = 0;
  for (std::size_t i = 0; i < m_work.items.size(); ++i)
    if (m_work.items[i].kind == WorkItem::Kind::File) m_ordinal[i] = ++files;
  switch (m_options.command) {
    case CliCommand::Encrypt:
      m_operationCode = OPERATION_ENCRYPT;
      break;
    case CliCommand::Decrypt:
      m_operationCode = OPERATION_DECRYPT;
      break;
    case CliCommand::Verify:
      m_operationCode = OPERATION_VERIFY;
      break;
    case CliCommand::Hash:
      m_operationCode = OPERATION_HASH;
      m_kind = WorkerKind::Hash;
      break;
    default:
      m_operationCode = OPERATION_WIPE;
      m_kind = WorkerKind::Wipe;
      break;
  }
  return kExitDone;
}

void CliRunner::RemoveLeftoverParts() const {
  std::set<std::string> folders(m_work.folders.begin(), m_work.folders.end());
  for (const WorkItem& item : m_work.items)
    if (item.kind == WorkItem::Kind::File && !m_options.IsStdin(item.path))
      folders.emplace(platform::FolderOf(item.path));
  for (const std::string& folder : folders)
    if (!folder.empty()) platform::RemoveAbandonedParts(folder);
}

void CliRunner::TellOfNamesThatChange() const {
  std::size_t count = 0;
  const WorkItem* first = nullptr;
  for (const WorkItem& item : m_work.items) {
    if (item.kind != WorkItem::Kind::File) continue;
    if (NameAfterRoundTrip(item.path) == platform::NameOf(item.path)) continue;
    if (!first) first = &item;
    ++count;
  }
  if (!first) return;
  const std::string_view name = platform::NameOf(first->path);
  PrintLine("lockwren-cli: note: " +
            NameChangeNotice(name, NameAfterRoundTrip(first->path), count) + " (--format=2)");
}

bool CliRunner::TwoInFlightPayOff() const {
  // What waits is a new file's sync: encrypting and decrypting. Hashing and
  // verifying files in the page cache wait for nothing, and a wipe cannot be
  // undone, so its next file would wait for the one before anyway.
  const bool writes =
      m_options.command == CliCommand::Encrypt || m_options.command == CliCommand::Decrypt;
  if (m_work.fileCount < 2 || !writes) return false;
  // Where syncing waits for no disk, handing files between threads costs
  // more than running them side by side saves (the first file tells).
  const auto first = std::find_if(m_work.items.begin(), m_work.items.end(),
                                  [](const WorkItem& i) { return i.kind == WorkItem::Kind::File; });
  return first != m_work.items.end() && !platform::IsInMemoryFileSystem(first->path);
}

void CliRunner::SetWipingPasses(int passes) {
  for (auto& lane : m_lanes) lane->GetOperation().SetWipingPasses(passes);
}

bool CliRunner::OpenCipherContexts(std::u16string_view password) {
  lwx2::KdfCost cost = lwx2::kDefaultKdfCost;
  if (m_options.kdfMemoryMiB) cost.memoryKiB = m_options.kdfMemoryMiB << 10;
  if (m_options.kdfPasses) cost.passes = m_options.kdfPasses;
  for (std::size_t i = 0; i < m_laneCount; ++i) {
    Operation& operation = m_lanes[i]->GetOperation();
    if (!operation.OpenCipherContext(password)) {
      Print(m_lanes[i]->TakeLines());
      return false;
    }
    CipherContext& context = operation.Context();
    context.writeFormat = m_options.format;
    context.kdfCost = cost;
    if (i > 0) context.format2Keys = m_lanes[0]->GetOperation().Context().format2Keys;
  }
  return true;
}

std::size_t CliRunner::CheckFiles() {
  for (RefusedFile& refused : CheckFilesBeforeStart(m_options, m_work)) {
    WorkItem& item = m_work.items[refused.item];
    item.kind = WorkItem::Kind::Failed;
    item.line = std::move(refused.line);
  }
  std::size_t failed = 0, files = 0;
  for (std::size_t i = 0; i < m_work.items.size(); ++i) {
    WorkItem& item = m_work.items[i];
    // The progress line counts the files that are to run: "file 2 of 2", not "of 5".
    m_ordinal[i] = item.kind == WorkItem::Kind::File ? ++files : 0;
    if (item.kind != WorkItem::Kind::Failed) continue;
    PrintLine(item.line);
    item.told = true;
    ++failed;
  }
  m_work.fileCount = files;
  return failed;
}

bool CliRunner::HasFilesToRun() const {
  return std::any_of(m_work.items.begin(), m_work.items.end(),
                     [](const WorkItem& item) { return item.kind == WorkItem::Kind::File; });
}

ExitStatus CliRunner::EndWithoutRunning(std::size_t failed) {
  if (m_options.keepGoing) {
    const auto counted = static_cast<std::size_t>(
        std::count_if(m_work.items.begin(), m_work.items.end(),
                      [](const WorkItem& item) { return item.kind != WorkItem::Kind::Skipped; }));
    PrintLine("lockwren-cli: " + FailureSummary(failed, counted));
  }
  return kExitFailed;
}

bool CliRunner::CheckStreamable() {
  if (!m_options.WritesStdout() || m_options.ReadsStdin()) return true;
  // A source that cannot be read is reported by its worker, as always.
  const std::string& path = m_options.files.front();
  platform::FileDescriptor file;
  std::array<std::uint8_t, lwx2::kMagic.size()> start{};
  if (platform::OpenForReading(path, &file)) return true;
  const bool format2 =
      !platform::ReadAt(file, start.data(), start.size(), 0) && lwx2::HasMagic(start);
  if (format2) return true;
  PrintLine(FailureLine(
      path, MakeFailureReport(platform::StatusError(platform::kStatusFormat1NotStreamed),
                              FailureSite::FormatOneInPipe)));
  return false;
}

void CliRunner::Print(const std::vector<FileLane::Line>& lines) {
  std::lock_guard lock(m_progressMutex);
  if (lines.empty()) return;
  m_progress.Clear();
  for (const FileLane::Line& line : lines) {
    const bool written =
        std::fputs(line.text.c_str(), line.stream) >= 0 && std::fflush(line.stream) == 0;
    if (!written && line.stream == stdout && !m_outputLost) m_outputLost = platform::LastError();
  }
}

void CliRunner::ShowProgressOf(const FileLane* lane, const FileLane::Job* job) {
  std::lock_guard lock(m_progressMutex);
  // A stream's size is nobody's to know: no percentage to show.
  m_shown = job && job->sourceIsStdin ? nullptr : lane;
  // Nothing to draw: not even the file's size is looked up.
  if (!m_progress.Enabled()) return;
  if (!m_shown) {
    m_progress.Clear();
    return;
  }
  m_progress.StartFile(job->path, platform::FileSizeAt(job->path), job->index, m_work.fileCount);
  // What it did before its turn.
  if (!lane->Busy()) return;
  if (lane->Pass() > 0) m_progress.StartPass(lane->Pass(), m_options.passes);
  if (lane->Percent() > 0) m_progress.Show(lane->Percent());
}

void CliRunner::OnProgress(const FileLane& lane, bool newPass) {
  std::lock_guard lock(m_progressMutex);
  if (&lane != m_shown) return;
  if (newPass)
    m_progress.StartPass(lane.Pass(), m_options.passes);
  else
    m_progress.Show(lane.Percent());
}

std::string CliRunner::WipeWarning(const std::string& path) const {
  // Overwriting passes only; removing without overwriting promises nothing more.
  if (m_options.passes == 0) return {};
  if (const std::optional<::WipeWarning> warning = CheckWipeReach(path))
    return "lockwren-cli: " + path + ": warning: " + warning->text + "\n";
  return {};
}

void CliRunner::StartFile(std::size_t item, FileLane& lane, bool itsTurn) {
  FileLane::Job job;
  job.kind = m_kind;
  job.operation = m_operationCode;
  job.path = m_work.items[item].path;
  job.index = m_ordinal[item];
  job.sourceIsStdin = m_options.IsStdin(job.path);
  job.targetIsStdout = m_options.WritesStdout();
  job.targetNamedByUser = m_options.hasOutput;
  switch (m_options.command) {
    case CliCommand::Encrypt:
      job.target = m_options.hasOutput ? m_options.output : EncryptedFileName(job.path);
      break;
    case CliCommand::Decrypt:
      job.target = m_options.hasOutput ? m_options.output : DecryptedFileName(job.path);
      break;
    case CliCommand::Wipe:
      job.firstLine = WipeWarning(job.path);
      break;
    default:  // verifying checks every tag and writes nothing
      break;
  }
  m_laneOf[item] = &lane;
  const bool onThisThread = m_laneCount == 1;
  // One file at a time runs here, without a thread, its progress shown from the start.
  if (onThisThread) ShowProgressOf(&lane, &job);
  lane.Start(job, itsTurn, onThisThread);
}

FileLane* CliRunner::FreeLane() {
  for (std::size_t i = 0; i < m_laneCount; ++i)
    if (!m_lanes[i]->Busy()) return m_lanes[i].get();
  return nullptr;
}

void CliRunner::StartAhead(std::size_t item) {
  m_nextToStart = std::max(m_nextToStart, item + 1);
  for (; m_nextToStart < m_work.items.size(); ++m_nextToStart) {
    if (m_work.items[m_nextToStart].kind != WorkItem::Kind::File) continue;
    FileLane* lane = FreeLane();
    if (!lane) return;
    StartFile(m_nextToStart, *lane, false);
  }
}

void CliRunner::AbandonFilesInFlight() {
  for (auto& lane : m_lanes) lane->Abandon();
  std::fill(m_laneOf.begin(), m_laneOf.end(), nullptr);
}

bool CliRunner::MayRunAgain(FileLane& lane) const {
  // A key closed by the failure (the random generator failed) stays closed.
  return m_kind == WorkerKind::Hash || lane.GetOperation().Context().IsOpen();
}

FileLane::Outcome CliRunner::RunInTurn(std::size_t item, bool* endsRun) {
  FileLane* lane = m_laneOf[item];
  if (lane) {
    ShowProgressOf(lane, &lane->CurrentJob());
    lane->Allow(true);
  } else {  // not started ahead: no later file was either, every lane is free
    lane = FreeLane();
    StartFile(item, *lane, true);
    if (m_laneCount > 1) ShowProgressOf(lane, &lane->CurrentJob());
  }
  StartAhead(item);
  lane->Wait();
  // Failed before its turn, perhaps for want of what an earlier file of the
  // run made (a source named after an earlier target): again, in its turn.
  if (lane->FailedBeforeItsTurn() && MayRunAgain(*lane)) {
    const FileLane::Job job = lane->CurrentJob();
    lane->TakeLines();
    lane->Start(job, true, m_laneCount == 1);
    lane->Wait();
  }
  ShowProgressOf(nullptr, nullptr);
  const FileLane::Outcome outcome = lane->GetOutcome();
  *endsRun = lane->HashContextFailed();
  Print(lane->TakeLines());
  m_laneOf[item] = nullptr;
  return outcome;
}

bool CliRunner::OutputLost() {
  std::error_code lost;
  {
    std::lock_guard lock(m_progressMutex);
    lost = std::exchange(m_outputLost, {});
  }
  if (!lost) return false;
  PrintLine("lockwren-cli: standard output: " + platform::SystemText(lost));
  return true;
}

ExitStatus CliRunner::Run() {
  std::size_t failed = 0, counted = 0;
  for (std::size_t i = 0; i < m_work.items.size(); ++i) {
    const WorkItem& item = m_work.items[i];
    if (item.kind == WorkItem::Kind::Skipped) {
      Print({{stderr, item.line + "\n"}});
      continue;
    }
    ++counted;
    bool ok = false;
    if (item.kind == WorkItem::Kind::Failed) {
      if (!item.told) Print({{stderr, item.line + "\n"}});
    } else {
      bool endsRun = false;
      const FileLane::Outcome outcome = RunInTurn(i, &endsRun);
      if (endsRun) {
        AbandonFilesInFlight();
        return kExitFailed;
      }
      if (outcome == FileLane::Outcome::Cancelled) {
        AbandonFilesInFlight();
        return kExitCancelled;
      }
      ok = outcome == FileLane::Outcome::Finished && !OutputLost();
    }
    if (!ok) {
      ++failed;
      if (!m_options.keepGoing) {
        AbandonFilesInFlight();
        return kExitFailed;
      }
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
    PrintLine(FailureLine(*folder, MakeFailureReport(error, FailureSite::RemoveFolder)));
    ok = false;
    if (!m_options.keepGoing) break;
  }
  return ok;
}
