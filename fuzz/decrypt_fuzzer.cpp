// Feeds arbitrary bytes to decryption as the content of an encrypted file.
// Whatever the bytes, the worker must send exactly one final message, and a
// failure must leave nothing but the input in the folder.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/cipher_context.h"
#include "engine/failure.h"
#include "engine/operation.h"

namespace {

struct FinalMessageTarget : platform::MessageTarget {
  int finals = 0;
  std::uintptr_t last = 0;
  std::intptr_t Send(std::uint32_t, std::uintptr_t code, std::intptr_t) override {
    if (code != CRYPT_PROGRESS) {
      ++finals;
      last = code;
    }
    return 0;
  }
};

std::filesystem::path g_folder;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "decrypt_fuzzer: %s\n", what);
  std::abort();
}

bool SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lockwren-fuzz-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
  g_folder = pattern;
  std::atexit([] { std::filesystem::remove_all(g_folder); });
  g_nWorkerPauseMs = 0;
  SetFailurePresenter([](const FailureReport&) {});
  // The seed corpus is encrypted with this password, so the fuzzer starts
  // from files that are valid up to the bytes it changes.
  const char16_t password[] = u"fuzz";
  return OpenCipherContext(reinterpret_cast<const std::uint8_t*>(password), 8, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = SetUp();
  Check(ready, "cipher context did not open");
  const std::filesystem::path input = g_folder / "input.lwx";
  const std::filesystem::path output = g_folder / "input";
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  FinalMessageTarget target;
  OperationRecord record;
  record.hWndNotify = &target;
  record.nOperation = OPERATION_DECRYPT;
  record.strSource = input.string();
  record.strTarget = output.string();
  EncryptDecryptWorker(&record);

  Check(target.finals == 1, "not exactly one final message");
  if (target.last == CRYPT_FINISHED) {
    std::filesystem::remove(output);
  } else {
    Check(target.last == CRYPT_FAILED, "neither finished nor failed");
    Check(!std::filesystem::exists(output), "a failed decryption left its output");
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(g_folder))
    ++entries;
  Check(entries == 1, "a temporary file was left behind");
  return 0;
}
