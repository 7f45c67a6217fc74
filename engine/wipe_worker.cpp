// Overwrites a file in place, pass by pass, then truncates and deletes it.

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/failure.h"
#include "engine/format.h"
#include "engine/operation.h"
#include "engine/progress.h"
#include "engine/worker_files.h"

namespace {

constexpr std::size_t kWipeWrite = 65536;

// A write that keeps failing at one offset ends the wipe instead of
// retrying for ever.
constexpr int kWriteAttempts = 3;

std::uint8_t PassPattern(int pass) { return pass == 1 ? 0x00 : 0xFF; }

enum class PassResult { Done, Cancelled, Failed };

PassResult OverwritePass(int pass, std::int64_t size, ProgressReporter& progress) {
  WorkerFilesSlots& files = WorkerFiles;
  auto* buffer = static_cast<std::uint8_t*>(files.pWipeBuffer);
  std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(kWipeWrite, size));
  // Passes 1 and 2 write a constant; pass 3 draws fresh random bytes for
  // every write; later passes repeat what the buffer holds.
  if (pass <= 2) std::memset(buffer, PassPattern(pass), length);
  progress.Restart();

  std::int64_t written = 0;
  int failures = 0;
  while (written < size) {
    if (g_bCancel) return PassResult::Cancelled;
    if (pass == 3) {
      const platform::Status status = platform::GenRandom(buffer, length);
      if (platform::Failed(status)) ReportFailure(status, "BCryptGenRandom");
    }
    if (const int error = platform::WriteAt(files.hWipeFile, buffer, length, written)) {
      ReportFailure(error, "WriteFile");
      if (++failures == kWriteAttempts) return PassResult::Failed;
      continue;  // the same offset again
    }
    failures = 0;
    written += static_cast<std::int64_t>(length);
    progress.Update(written);
    // The last write ends exactly at the end of the file, never beyond it.
    length = static_cast<std::size_t>(std::min<std::int64_t>(length, size - written));
  }
  if (const int error = platform::SyncFile(files.hWipeFile)) {
    ReportFailure(error, "FlushFileBuffers");
    return PassResult::Failed;
  }
  return PassResult::Done;
}

}  // namespace

void WipeWorker(OperationRecord* record) {
  WorkerFilesSlots& files = WorkerFiles;
  platform::MessageTarget* target = record->hWndNotify;
  const std::string& path = record->strSource;
  // Everything is released before the final message; the report follows it.
  const auto fail = [&](std::uint32_t code, const char* function) {
    ReleaseWorkerFiles();
    target->Send(WM_WIPE_NOTIFY, WIPE_FAILED, 0);
    ReportFailure(code, function);
  };

  if (const int error = platform::MakeWritableForOwner(path)) return fail(error, "SetFileAttributes");
  std::int64_t size = 0;
  if (const int error = platform::OpenForWiping(path, &files.hWipeFile))
    return fail(error, "CreateFile");
  if (const int error = platform::FileSize(files.hWipeFile, &size))
    return fail(error, "GetFileSizeEx");

  const int passes = g_nWipingPasses;
  PassResult result = PassResult::Done;
  if (size > 0 && passes != 0) {
    files.pWipeBuffer = platform::AllocatePageAligned(kWipeWrite);
    if (!files.pWipeBuffer) return fail(ENOMEM, "VirtualAlloc");
    ProgressReporter progress(target, WM_WIPE_NOTIFY, WIPE_PROGRESS, size);
    for (int pass = 1; pass <= passes && result == PassResult::Done; ++pass) {
      target->Send(WM_WIPE_NOTIFY, WIPE_PASS, pass);
      result = OverwritePass(pass, size, progress);
      platform::SleepMilliseconds(g_nWorkerPauseMs);
    }
  }

  // Truncated and deleted through the file that was overwritten, also after a
  // cancel or a pass that could not be completed (that one was reported).
  const FileFailure removal = DiscardFile(files.hWipeFile, path);
  if (removal.code) return fail(removal.code, removal.function);
  ReleaseWorkerFiles();
  const WipeNotify final = result == PassResult::Failed ? WIPE_FAILED
                           : g_bCancel                  ? WIPE_CANCELLED
                                                        : WIPE_FINISHED;
  target->Send(WM_WIPE_NOTIFY, final, 0);
}
