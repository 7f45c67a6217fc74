// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the decrypting worker as the content of an
// encrypted file on disk: the reading and writing threads and the unnamed
// target file take part. Whatever the bytes, the worker must post exactly one
// final event, and a failure must leave nothing but the input in the folder.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/operation.h"

namespace {

struct FinalEventSink : WorkerEventSink {
  int finals = 0;
  WorkerEventKind last = WorkerEventKind::Progress;
  void Post(WorkerEvent event) override {
    if (!event.IsFinal()) return;
    ++finals;
    last = event.kind;
  }
};

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "decrypt_file_fuzzer: %s\n", what);
  std::abort();
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lockwren-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

Operation& FuzzOperation() {
  static Operation operation;
  static const bool ready = [] {
    operation.SetWorkerPause(0);
    // The seed corpus is encrypted with this password.
    return operation.OpenCipherContext(u"fuzz");
  }();
  Check(ready, "cipher context did not open");
  return operation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Operation& operation = FuzzOperation();
  const std::filesystem::path input = Folder() / "input.lwx";
  const std::filesystem::path output = Folder() / "input";
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  FinalEventSink target;
  OperationRecord record;
  record.events = &target;
  record.nOperation = OPERATION_DECRYPT;
  record.strSource = input.string();
  record.strTarget = output.string();
  operation.RunWorker(WorkerKind::Crypt, &record);

  Check(target.finals == 1, "not exactly one final event");
  if (target.last == WorkerEventKind::Finished) {
    std::filesystem::remove(output);
  } else {
    Check(target.last == WorkerEventKind::Failed, "neither finished nor failed");
    Check(!std::filesystem::exists(output), "a failed decryption left its output");
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
    ++entries;
  Check(entries == 1, "a temporary file was left behind");
  return 0;
}
