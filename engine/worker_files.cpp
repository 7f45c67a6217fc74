#include "engine/worker_files.h"

#include "engine/failure.h"

WorkerFilesSlots WorkerFiles;

void ReleaseWorkerFiles() {
  WorkerFilesSlots& files = WorkerFiles;
  platform::FreePageAligned(files.pWipeBuffer);
  files.pWipeBuffer = nullptr;
  files.sourceReader.Stop();
  files.targetWriter.Stop();
  if (const int error = platform::CloseFile(&files.hSourceFile)) ReportFailure(error, "CloseHandle");
  files.hTargetFile.Abandon();
  if (const int error = platform::CloseFile(&files.hWipeFile)) ReportFailure(error, "CloseHandle");
}

FileFailure DiscardFile(int fd, const std::string& path) {
  int stage = 0;
  if (const int error = platform::TruncateAndDelete(fd, path, &stage))
    return {error, stage == 0 ? "SetEndOfFile" : "DeleteFile"};
  return {};
}
