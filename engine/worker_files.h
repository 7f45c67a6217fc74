// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a running worker holds open, in one place, so that one routine
// can release it on every path.
#pragma once

#include <string>
#include <system_error>

#include "engine/chunk_crew.h"
#include "engine/failure.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/streams.h"

struct WorkerFilesSlots {
  platform::PageAlignedBuffer pWipeBuffer;
  // Kept for the whole operation: its buffers and I/O thread serve every file.
  platform::FileStream stream;
  // Format 2's two threads and their buffers, kept the same way.
  ChunkCrew crew;
  platform::FileDescriptor hSourceFile;
  // The file being created; released unpublished, it leaves nothing behind.
  platform::NewFile newTarget;
  platform::FileDescriptor hWipeFile;  // the file being overwritten
};

struct FileFailure {
  std::error_code code;  // empty: no failure
  FailureSite site = FailureSite::OpenSource;
};

// Stops the file's stream, frees the wipe buffer, closes the
// files and abandons an unpublished target. Harmless when repeated. Returns
// the first failure to close a file, for the caller to report.
FileFailure ReleaseWorkerFiles(WorkerFilesSlots& files);

// Where publishing a new file failed: a name that another file took
// meanwhile is told apart from a failing disk.
FailureSite PublishFailureSite(platform::NewFile::PublishStep step, std::error_code error);

// Truncates the open file to length 0 and deletes it under path. The
// failure, if any, is returned for the caller to report.
FileFailure DiscardFile(const platform::FileDescriptor& file, const std::string& path);
