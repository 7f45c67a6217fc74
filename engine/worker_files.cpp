// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/worker_files.h"

FileFailure ReleaseWorkerFiles(WorkerFilesSlots& files) {
  files.pWipeBuffer.Free();
  files.stream.Stop();
  files.crew.Wipe();
  FileFailure failure;
  if (const std::error_code error = files.hSourceFile.Close()) failure = {error, "CloseHandle"};
  files.hTargetFile.Abandon();
  if (const std::error_code error = files.hWipeFile.Close(); error && !failure.code)
    failure = {error, "CloseHandle"};
  return failure;
}

FileFailure DiscardFile(const platform::FileDescriptor& file, const std::string& path) {
  platform::DeleteStage stage = platform::DeleteStage::Truncate;
  if (const std::error_code error = platform::TruncateAndDelete(file, path, &stage))
    return {error, stage == platform::DeleteStage::Truncate ? "SetEndOfFile" : "DeleteFile"};
  return {};
}
