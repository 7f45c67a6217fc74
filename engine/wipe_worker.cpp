// SPDX-License-Identifier: GPL-3.0-or-later
// Overwrites a file in place, pass by pass, then truncates and deletes it.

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

class WipeJob {
 public:
  WipeJob(OperationRecord& record, Operation& operation)
      : m_record(record), m_operation(operation), m_files(operation.Files()) {}

  WorkerOutcome Run();

 private:
  PassResult OverwritePass(int pass, std::int64_t size, ProgressReporter& progress);

  OperationRecord& m_record;
  Operation& m_operation;
  WorkerFilesSlots& m_files;
};

PassResult WipeJob::OverwritePass(int pass, std::int64_t size, ProgressReporter& progress) {
  std::uint8_t* buffer = m_files.pWipeBuffer.data();
  auto length = static_cast<std::size_t>(std::min<std::int64_t>(kWipeWrite, size));
  // Passes 1 and 2 write a constant; pass 3 draws fresh random bytes for
  // every write; later passes repeat what the buffer holds.
  if (pass < kRandomPass) std::memset(buffer, pass == 1 ? kFirstPassByte : kSecondPassByte, length);
  progress.Restart();

  std::int64_t written = 0;
  int failures = 0;
  while (written < size) {
    if (m_operation.IsCancelled()) return PassResult::Cancelled;
    if (pass == kRandomPass) {
      // Without fresh random bytes the pass is not the one asked for.
      if (const auto status = platform::GenRandom(buffer, length)) {
        m_operation.ReportFailure(status, "BCryptGenRandom");
        return PassResult::Failed;
      }
    }
    if (const auto error = platform::WriteAt(m_files.hWipeFile, buffer, length, written)) {
      // Reported once for the offset, however often it is tried.
      if (failures++ == 0) m_operation.ReportFailure(error, "WriteFile");
      if (failures == kWriteAttempts) return PassResult::Failed;
      continue;  // the same offset again
    }
    failures = 0;
    written += static_cast<std::int64_t>(length);
    progress.Update(written);
    // The last write ends exactly at the end of the file, never beyond it.
    length = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(length), size - written));
  }
  if (const auto error = platform::SyncFile(m_files.hWipeFile)) {
    m_operation.ReportFailure(error, "FlushFileBuffers");
    return PassResult::Failed;
  }
  return PassResult::Done;
}

WorkerOutcome WipeJob::Run() {
  const std::string& path = m_record.strSource;
  // Nothing of a wipe can be undone, not even the permissions it loosens:
  // the file waits for its turn before anything else.
  if (m_record.commitGate && !m_record.commitGate->WaitForTurn())
    return WorkerOutcome::Cancelled(false);
  // A file that could not be deleted afterwards is not touched at all:
  // overwritten but left in place, it would be lost and still there.
  // (A file that is not there fails where preparing it would.)
  if (const auto error = platform::CheckRemovable(path))
    return WorkerOutcome::Failed(error,
                                 platform::PathExists(path) ? "DeleteFile" : "SetFileAttributes");
  if (const auto error = platform::MakeWritableForOwner(path))
    return WorkerOutcome::Failed(error, "SetFileAttributes");
  std::int64_t size = 0;
  if (const auto error = platform::OpenForWiping(path, &m_files.hWipeFile))
    return WorkerOutcome::Failed(error, "CreateFile");
  if (const auto error = platform::FileSize(m_files.hWipeFile, &size))
    return WorkerOutcome::Failed(error, "GetFileSizeEx");

  const int passes = m_operation.WipingPasses();
  PassResult result = PassResult::Done;
  if (size > 0 && passes != 0) {
    if (!m_files.pWipeBuffer.Allocate(kWipeWrite))
      return WorkerOutcome::Failed(platform::ErrnoError(ENOMEM), "VirtualAlloc");
    ProgressReporter progress(m_record.hWndNotify, WorkerKind::Wipe, size);
    for (int pass = 1; pass <= passes && result == PassResult::Done; ++pass) {
      SendWorkerEvent(*m_record.hWndNotify, WorkerEvent::Pass(pass));
      result = OverwritePass(pass, size, progress);
      if (pass == passes && m_record.bLastFile)
        platform::SleepMilliseconds(m_operation.WorkerPauseMs());
    }
  }

  // Truncated and deleted through the file that was overwritten, also after a
  // cancel or a pass that could not be completed (that one was reported).
  const FileFailure removal = DiscardFile(m_files.hWipeFile, path);
  if (removal.code) return WorkerOutcome::Failed(removal.code, removal.function);
  if (result == PassResult::Failed) return WorkerOutcome::Failed({}, nullptr);
  if (m_operation.IsCancelled()) return WorkerOutcome::Cancelled(false);
  return WorkerOutcome::Finished();
}

}  // namespace

WorkerOutcome WipeWorker(OperationRecord& record, Operation& operation) {
  return WipeJob(record, operation).Run();
}
