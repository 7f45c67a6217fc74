// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/worker_files.h"

FileFailure ReleaseWorkerFiles(WorkerFilesSlots& files) {
  files.pWipeBuffer.Free();
  files.stream.Stop();
  files.crew.Wipe();
  FileFailure failure;
  if (const std::error_code error = files.hSourceFile.Close())
    failure = {error, FailureSite::Close};
  files.newTarget.Abandon();
  if (const std::error_code error = files.hWipeFile.Close(); error && !failure.code)
    failure = {error, FailureSite::Close};
  return failure;
}

FileFailure DiscardFile(const platform::FileDescriptor& file, const std::string& path) {
  platform::DeleteStage stage = platform::DeleteStage::Truncate;
  if (const std::error_code error = platform::TruncateAndDelete(file, path, &stage))
    return {error,
            stage == platform::DeleteStage::Truncate ? FailureSite::Truncate : FailureSite::Delete};
  return {};
}

FailureSite PublishFailureSite(platform::NewFile::PublishStep step, std::error_code error) {
  switch (step) {
    case platform::NewFile::PublishStep::Sync:
      return FailureSite::SyncTarget;
    case platform::NewFile::PublishStep::Mode:
      return FailureSite::SetTargetMode;
    case platform::NewFile::PublishStep::Link:
      return error == std::errc::file_exists ? FailureSite::TargetNameTaken
                                             : FailureSite::LinkTarget;
    case platform::NewFile::PublishStep::SyncFolder:
      return FailureSite::SyncTargetFolder;
  }
  return FailureSite::LinkTarget;
}
