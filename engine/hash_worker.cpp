// Computes the SHA-256 digest of a file, places it on the clipboard as 64
// upper-case hexadecimal digits and hands the text to the receiver.

#include "engine/hash_worker.h"

#include <algorithm>
#include <cerrno>

#include "engine/cipher_context.h"
#include "engine/failure.h"
#include "engine/format.h"
#include "engine/operation.h"
#include "engine/progress.h"
#include "engine/worker_files.h"

std::u16string DigestToText(const std::uint8_t* digest, std::size_t size) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  text.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[digest[i] >> 4]);
    text.push_back(kDigits[digest[i] & 0x0F]);
  }
  return text;
}

void HashWorker(OperationRecord* record) {
  CipherContext& context = g_cipherContext;
  WorkerFilesSlots& files = WorkerFiles;
  platform::MessageTarget* target = record->hWndNotify;
  // Everything is released before the final message; the report follows it.
  const auto fail = [&](std::uint32_t code, const char* function, bool closeContext = false) {
    ReleaseWorkerFiles();
    if (closeContext) CloseCipherContext();
    target->Send(WM_HASH_NOTIFY, HASH_FAILED, 0);
    ReportFailure(code, function);
  };

  std::int64_t size = 0;
  if (const int error = platform::OpenForReading(record->strSource, &files.hSourceFile))
    return fail(error, "CreateFile");
  if (const int error = platform::FileSize(files.hSourceFile, &size))
    return fail(error, "GetFileSizeEx");
  if (size == 0) return fail(EINVAL, "CreateFileMapping");  // an empty file has nothing to map
  if (const int error = files.sourceReader.Start(files.hSourceFile, 0, size))
    return fail(error, "CreateFileMapping");

  ProgressReporter progress(target, WM_HASH_NOTIFY, HASH_PROGRESS, size);
  for (std::int64_t offset = 0; offset < size && !g_bCancel;) {
    const auto length = static_cast<std::size_t>(std::min(BLOCK_SIZE, size - offset));
    const std::uint8_t* block = nullptr;
    if (const int error = files.sourceReader.Next(length, &block))
      return fail(error, "MapViewOfFile");
    offset += static_cast<std::int64_t>(length);
    progress.Update(offset);
    const platform::Status status = context.hHash.HashData(block, length);
    if (platform::Failed(status)) return fail(status, "BCryptHashData", true);
  }
  ReleaseWorkerFiles();

  const platform::Status status = context.hHash.FinishHash(context.pbDigest, context.cbDigest);
  if (g_bCancel) {
    CloseCipherContext();
    target->Send(WM_HASH_NOTIFY, HASH_CANCELLED, 0);
    return;
  }
  if (platform::Failed(status)) return fail(status, "BCryptFinishHash", true);

  const std::u16string text = DigestToText(context.pbDigest, context.cbDigest);
  if (text.empty()) {
    target->Send(WM_HASH_NOTIFY, HASH_FAILED, 0);
    return;
  }
  if (platform::Clipboard* clipboard = g_pClipboard) clipboard->Place(text.c_str());
  platform::SleepMilliseconds(g_nWorkerPauseMs);
  target->Send(WM_HASH_NOTIFY, HASH_FINISHED, reinterpret_cast<std::intptr_t>(text.c_str()));
}
