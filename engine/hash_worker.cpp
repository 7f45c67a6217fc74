// SPDX-License-Identifier: GPL-3.0-or-later
// Computes the SHA-256 digest of a file, places it on the clipboard as 64
// upper-case hexadecimal digits and hands the text to the receiver.

#include "engine/hash_worker.h"

#include <algorithm>

#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "engine/workers.h"
#include "platform/error.h"

std::u16string DigestToText(const std::uint8_t* digest, std::size_t size) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  constexpr unsigned kNibble = 4;
  constexpr std::uint8_t kLowNibble = 0x0F;
  std::u16string text;
  text.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[digest[i] >> kNibble]);
    text.push_back(kDigits[digest[i] & kLowNibble]);
  }
  return text;
}

WorkerOutcome HashWorker(OperationRecord& record, Operation& operation) {
  CipherContext& context = operation.Context();
  WorkerFilesSlots& files = operation.Files();

  platform::FileIdentity identity;
  if (const auto error = platform::OpenForReading(record.strSource, &files.hSourceFile, &identity))
    return WorkerOutcome::Failed(error, FailureSite::OpenSource);
  const std::int64_t size = identity.size;
  // An empty file has a digest like any other: that of no bytes.
  if (size > 0) {
    if (const auto error = files.stream.Start(files.hSourceFile, size))
      return WorkerOutcome::Failed(error, FailureSite::StartStream);
  }

  ProgressReporter progress(record.events, WorkerKind::Hash, size);
  constexpr auto kBlock = static_cast<std::int64_t>(lwx::BLOCK_SIZE);
  for (std::int64_t offset = 0; offset < size && !operation.IsCancelled();) {
    const auto length = static_cast<std::size_t>(std::min(kBlock, size - offset));
    std::uint8_t* block = nullptr;
    platform::StreamSide side{};
    if (const auto error = files.stream.Next(length, &block, &side))
      return WorkerOutcome::Failed(error, FailureSite::ReadSource);
    offset += static_cast<std::int64_t>(length);
    progress.Update(offset);
    if (const auto status = context.hHash.HashData(block, length))
      return WorkerOutcome::Failed(status, FailureSite::HashData, true);
  }

  const auto status = context.hHash.FinishHash(context.pbDigest, context.cbDigest);
  if (operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  if (status) return WorkerOutcome::Failed(status, FailureSite::FinishHash, true);

  // The digest is of the file as it was opened, and of nothing else. One
  // look at the name tells both: it still names the file that was opened
  // (not one put in its place), and that file's size and times are as they
  // were (the file itself did not change while it was read).
  platform::FileIdentity named;
  if (platform::IdentifyPath(record.strSource, &named) || named != identity) {
    return WorkerOutcome::Failed(platform::StatusError(platform::kStatusFileChangedWhileHashing),
                                 FailureSite::SourceChanged);
  }

  WorkerOutcome outcome = WorkerOutcome::Finished();
  outcome.digest = DigestToText(context.pbDigest, context.cbDigest);
  if (outcome.digest.empty()) return WorkerOutcome::Failed({}, FailureSite::FinishHash);
  if (::Clipboard* clipboard = operation.Clipboard()) clipboard->Place(outcome.digest.c_str());
  return outcome;
}
