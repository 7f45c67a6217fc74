// SPDX-License-Identifier: GPL-3.0-or-later
// Computes the SHA-256 digest of a file, places it on the clipboard as 64
// upper-case hexadecimal digits and hands the text to the receiver.

#include "engine/hash_worker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "engine/workers.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/pipes.h"
#include "platform/secret.h"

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

namespace {

// How much the reading to a file's end takes at a time, and at first.
constexpr std::size_t kToEndChunk = std::size_t{64} << 10;
constexpr std::size_t kToEndProbe = 512;

// Gives the next bytes of a source in order: *got == 0 only at its end.
using ReadNext =
    std::function<std::error_code(std::uint8_t* buffer, std::size_t size, std::size_t* got)>;

// Hashes what read gives until it gives nothing more; *done counts on.
// Empty when it got there (or was cancelled on the way).
std::optional<WorkerOutcome> HashToEnd(const ReadNext& read, Operation& operation,
                                       ProgressReporter& progress, std::int64_t* done) {
  // Most files end where their size said: one small read tells, and only
  // a file that goes on gets a buffer of its size. The bytes are the
  // user's: wiped once hashed, as the stream wipes its ring.
  std::array<std::uint8_t, kToEndProbe> probe{};
  std::vector<std::uint8_t> buffer;
  struct Wipe {
    std::array<std::uint8_t, kToEndProbe>& probe;
    std::vector<std::uint8_t>& buffer;
    ~Wipe() {
      platform::Cleanse(probe.data(), probe.size());
      if (!buffer.empty()) platform::Cleanse(buffer.data(), buffer.size());
    }
  } wipe{probe, buffer};
  std::uint8_t* data = probe.data();
  std::size_t room = probe.size();
  while (!operation.IsCancelled()) {
    std::size_t got = 0;
    if (const auto error = read(data, room, &got))
      return WorkerOutcome::Failed(error, FailureSite::ReadSource);
    if (got == 0) break;
    *done += static_cast<std::int64_t>(got);
    progress.Update(*done);
    if (const auto status = operation.Context().hHash.HashData(data, got))
      return WorkerOutcome::Failed(status, FailureSite::HashData, true);
    if (buffer.empty()) {
      buffer.resize(kToEndChunk);
      data = buffer.data();
      room = buffer.size();
    }
  }
  return std::nullopt;
}

// Streams the size the file had when it was opened, the quick way. False
// when the file held less than that: a file under /proc or /sys, whose size
// says nothing of its contents, or one that shrank.
std::optional<WorkerOutcome> HashStatedSize(WorkerFilesSlots& files, Operation& operation,
                                            ProgressReporter& progress, std::int64_t size,
                                            std::int64_t* done, bool* shorter) {
  if (const auto error = files.stream.Start(files.hSourceFile, size))
    return WorkerOutcome::Failed(error, FailureSite::StartStream);
  constexpr auto kBlock = static_cast<std::int64_t>(lwx::BLOCK_SIZE);
  while (*done < size && !operation.IsCancelled()) {
    const auto length = static_cast<std::size_t>(std::min(kBlock, size - *done));
    std::uint8_t* block = nullptr;
    platform::StreamSide side{};
    if (const auto error = files.stream.Next(length, &block, &side)) {
      if (error != platform::ErrnoError(ENODATA))
        return WorkerOutcome::Failed(error, FailureSite::ReadSource);
      files.stream.Stop();
      *shorter = true;
      return std::nullopt;
    }
    *done += static_cast<std::int64_t>(length);
    progress.Update(*done);
    if (const auto status = operation.Context().hHash.HashData(block, length))
      return WorkerOutcome::Failed(status, FailureSite::HashData, true);
  }
  return std::nullopt;
}

// Standard input, read once to its end; there is no name to look at again.
std::optional<WorkerOutcome> HashStandardInput(OperationRecord& record, Operation& operation) {
  WorkerFilesSlots& files = operation.Files();
  if (const auto error = platform::DuplicateStandardInput(&files.hSourceFile))
    return WorkerOutcome::Failed(error, FailureSite::DuplicateStandardStream);
  ProgressReporter progress(record.events, WorkerKind::Hash, 0);
  std::int64_t done = 0;
  const platform::FileDescriptor& input = files.hSourceFile;
  std::atomic<bool>* stop = operation.CancelFlag();
  return HashToEnd(
      [&input, stop](std::uint8_t* buffer, std::size_t size, std::size_t* got) {
        return platform::ReadFully(input, buffer, size, got, stop);
      },
      operation, progress, &done);
}

// A named file, read to its end: the size it had when it was opened is
// streamed the quick way, and whatever follows is read until the file ends.
std::optional<WorkerOutcome> HashNamedFile(OperationRecord& record, Operation& operation,
                                           platform::FileIdentity* identity) {
  WorkerFilesSlots& files = operation.Files();
  if (const auto error = platform::OpenForReading(record.strSource, &files.hSourceFile, identity))
    return WorkerOutcome::Failed(error, FailureSite::OpenSource);
  ProgressReporter progress(record.events, WorkerKind::Hash, identity->size);
  std::int64_t done = 0;
  bool shorter = false;
  if (identity->size > 0) {
    if (auto failed = HashStatedSize(files, operation, progress, identity->size, &done, &shorter))
      return failed;
  }
  if (shorter) {
    // What was hashed is not the file: once more, from its start, to its end.
    FailureSite site{};
    if (const auto status = operation.Context().OpenForHashing(&site))
      return WorkerOutcome::Failed(status, site, true);
    done = 0;
    progress.Restart();
  }
  const platform::FileDescriptor& file = files.hSourceFile;
  return HashToEnd(
      [&file, &done](std::uint8_t* buffer, std::size_t size, std::size_t* got) {
        return platform::ReadUpTo(file, buffer, size, done, got);
      },
      operation, progress, &done);
}

}  // namespace

WorkerOutcome HashWorker(OperationRecord& record, Operation& operation) {
  CipherContext& context = operation.Context();

  platform::FileIdentity identity;
  if (auto failed = record.bSourceIsStdin ? HashStandardInput(record, operation)
                                          : HashNamedFile(record, operation, &identity))
    return std::move(*failed);

  const auto status = context.hHash.FinishHash(context.pbDigest, context.cbDigest);
  if (operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  if (status) return WorkerOutcome::Failed(status, FailureSite::FinishHash, true);

  // The digest is of the file as it was opened, and of nothing else. One
  // look at the name tells both: it still names the file that was opened
  // (not one put in its place), and that file's size and times are as they
  // were (the file itself did not change while it was read).
  platform::FileIdentity named;
  if (!record.bSourceIsStdin &&
      (platform::IdentifyPath(record.strSource, &named) || named != identity)) {
    return WorkerOutcome::Failed(platform::StatusError(platform::kStatusFileChangedWhileHashing),
                                 FailureSite::SourceChanged);
  }

  WorkerOutcome outcome = WorkerOutcome::Finished();
  outcome.digest = DigestToText(context.pbDigest, context.cbDigest);
  if (outcome.digest.empty()) return WorkerOutcome::Failed({}, FailureSite::FinishHash);
  if (::Clipboard* clipboard = operation.Clipboard()) clipboard->Place(outcome.digest.c_str());
  return outcome;
}
