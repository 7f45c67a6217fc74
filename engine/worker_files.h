// Everything a running worker holds open, in one place, so that one routine
// can release it on every path.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/streams.h"

struct WorkerFilesSlots {
  void* pWipeBuffer = nullptr;
  platform::SequentialReader sourceReader;
  platform::SequentialWriter targetWriter;
  int hSourceFile = platform::kNoFile;
  // The file being created; released unpublished, it leaves nothing behind.
  platform::NewFile hTargetFile;
  int hWipeFile = platform::kNoFile;  // the file being overwritten
};

extern WorkerFilesSlots WorkerFiles;

// Stops the reading and writing threads, frees the wipe buffer, closes the
// files and abandons an unpublished target. Harmless when repeated.
void ReleaseWorkerFiles();

struct FileFailure {
  int code = 0;  // 0: no failure
  const char* function = nullptr;
};

// Truncates the open file fd to length 0 and deletes it under path. The
// failure, if any, is returned for the caller to report.
FileFailure DiscardFile(int fd, const std::string& path);
