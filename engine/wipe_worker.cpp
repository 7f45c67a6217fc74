// SPDX-License-Identifier: GPL-3.0-or-later
// Overwrites a file in place, pass by pass, then truncates and deletes it.
//
// Nothing is deleted that was not overwritten as asked: a pass that cannot
// write or sync leaves the file under its name (with its permissions as
// they were) and fails with the reason. A cancelled wipe syncs what it has
// overwritten before it truncates and deletes the file, so that every
// write that was made reaches the disk.

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "engine/workers.h"
#include "platform/error.h"

namespace {

constexpr std::size_t kWipeWrite = lwx::BLOCK_SIZE;

// A write that keeps failing at one offset ends the wipe instead of
// retrying for ever.
constexpr int kWriteAttempts = 3;

constexpr std::uint8_t kFirstPassByte = 0x00;
constexpr std::uint8_t kSecondPassByte = 0xFF;
constexpr int kRandomPass = 3;

enum class PassResult { Done, Cancelled, Failed };

struct PassOutcome {
  PassResult result = PassResult::Done;
  FileFailure failure;  // Failed: why
};

class WipeJob {
 public:
  WipeJob(OperationRecord& record, Operation& operation)
      : m_record(record), m_operation(operation), m_files(operation.Files()) {}

  WorkerOutcome Run();

 private:
  PassOutcome OverwritePass(int pass, std::int64_t size, ProgressReporter& progress);
  // The file stays: its permissions go back to what they were.
  WorkerOutcome Kept(std::error_code code, FailureSite function);

  OperationRecord& m_record;
  Operation& m_operation;
  WorkerFilesSlots& m_files;
  platform::ModeChange m_modeChange;
};

PassOutcome WipeJob::OverwritePass(int pass, std::int64_t size, ProgressReporter& progress) {
  std::uint8_t* buffer = m_files.pWipeBuffer.data();
  auto length = static_cast<std::size_t>(std::min<std::int64_t>(kWipeWrite, size));
  // Passes 1 and 2 write a constant; pass 3 draws fresh random bytes for
  // every write; later passes repeat what the buffer holds.
  if (pass < kRandomPass) std::memset(buffer, pass == 1 ? kFirstPassByte : kSecondPassByte, length);
  progress.Restart();

  std::int64_t written = 0;
  int failures = 0;
  while (written < size) {
    if (m_operation.IsCancelled()) return {PassResult::Cancelled, {}};
    if (pass == kRandomPass && failures == 0) {
      // Without fresh random bytes the pass is not the one asked for.
      if (const auto status = platform::GenRandom(buffer, length))
        return {PassResult::Failed, {status, FailureSite::GenRandom}};
    }
    if (const auto error = platform::WriteAt(m_files.hWipeFile, buffer, length, written)) {
      if (++failures == kWriteAttempts)
        return {PassResult::Failed, {error, FailureSite::Overwrite}};
      continue;  // the same offset again
    }
    failures = 0;
    written += static_cast<std::int64_t>(length);
    progress.Update(written);
    // The last write ends exactly at the end of the file, never beyond it.
    length = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(length), size - written));
  }
  // Syncing a pass can take long on a slow disk: whoever shows the progress says so.
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Wipe, WorkerEventKind::Writing));
  if (const auto error = platform::SyncFile(m_files.hWipeFile))
    return {PassResult::Failed, {error, FailureSite::SyncOverwrite}};
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Wipe, WorkerEventKind::Written));
  return {};
}

WorkerOutcome WipeJob::Kept(std::error_code code, FailureSite function) {
  platform::UndoModeChange(m_modeChange, m_files.hWipeFile, m_record.strSource);
  return WorkerOutcome::Failed(code, function);
}

WorkerOutcome WipeJob::Run() {
  const std::string& path = m_record.strSource;
  // Nothing of a wipe can be undone, not even the permissions it loosens:
  // the file waits for its turn before anything else.
  if (m_record.commitGate && !m_record.commitGate->WaitForTurn())
    return WorkerOutcome::Cancelled(false);
  // Every refusal comes before the first change. A file that could not be
  // deleted afterwards is not touched at all: overwritten but left in
  // place, it would be lost and still there. (A file that is not there
  // fails where preparing it would.)
  if (const auto error = platform::CheckRemovable(path))
    return WorkerOutcome::Failed(error, platform::PathExists(path)
                                            ? FailureSite::CheckFolderWritable
                                            : FailureSite::CheckWipeTarget);
  if (const auto error = platform::CheckWipeable(path))
    return WorkerOutcome::Failed(error, error == platform::ErrnoError(EMLINK)
                                            ? FailureSite::WipeHardLinked
                                            : FailureSite::CheckWipeTarget);
  if (const auto error = platform::MakeWritableForOwner(path, &m_modeChange))
    return WorkerOutcome::Failed(error, FailureSite::MakeWritable);
  std::int64_t size = 0;
  if (const auto error = platform::OpenForWiping(path, &m_files.hWipeFile))
    return Kept(error, FailureSite::OpenForWiping);
  if (const auto error = platform::FileSize(m_files.hWipeFile, &size))
    return Kept(error, FailureSite::InspectSource);

  const int passes = m_operation.WipingPasses();
  PassOutcome outcome;
  if (size > 0 && passes != 0) {
    if (!m_files.pWipeBuffer.Allocate(kWipeWrite))
      return Kept(platform::ErrnoError(ENOMEM), FailureSite::AllocateWipeBuffer);
    ProgressReporter progress(m_record.events, WorkerKind::Wipe, size);
    for (int pass = 1; pass <= passes && outcome.result == PassResult::Done; ++pass) {
      m_record.events->Post(WorkerEvent::Pass(pass));
      outcome = OverwritePass(pass, size, progress);
      if (pass == passes && m_record.bLastFile)
        platform::SleepMilliseconds(m_operation.WorkerPauseMs());
    }
  }

  if (outcome.result == PassResult::Failed) {
    // What was overwritten still goes to the disk; the file stays for the
    // user to free space (or mend the disk) and wipe it again.
    platform::SyncFile(m_files.hWipeFile);
    return Kept(outcome.failure.code, outcome.failure.site);
  }
  if (outcome.result == PassResult::Cancelled) {
    // Truncating first would throw away overwritten blocks that never
    // reached the disk, and leave the old data there.
    if (const auto error = platform::SyncFile(m_files.hWipeFile))
      return Kept(error, FailureSite::SyncOverwrite);
  }
  // Truncated and deleted through the file that was overwritten.
  const FileFailure removal = DiscardFile(m_files.hWipeFile, path);
  if (removal.code) return Kept(removal.code, removal.site);
  if (outcome.result == PassResult::Cancelled) return WorkerOutcome::Cancelled(false);
  return WorkerOutcome::Finished();
}

}  // namespace

WorkerOutcome WipeWorker(OperationRecord& record, Operation& operation) {
  return WipeJob(record, operation).Run();
}
