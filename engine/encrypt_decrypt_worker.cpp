// SPDX-License-Identifier: GPL-3.0-or-later
// Moves a file's bytes between the disk and the format module: read ahead and
// written behind by the operation's file stream, sealed or opened block by
// block here, in place in the stream's buffers. The target is published only
// once it is complete, authenticated and on disk. Verifying runs the
// decrypting pass without a target: every tag is checked and no plain byte
// is written anywhere.
//
// Where the target's file system has no unnamed files, the target is a
// hidden file that other processes can read: decrypting then first runs a
// verifying pass over the whole source, and writes plain bytes only once
// every tag has matched. A source that changes while it is read fails the
// file, and nothing is published.

#include <algorithm>
#include <cerrno>
#include <optional>

#include "engine/lwx2_worker.h"
#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "engine/workers.h"
#include "platform/error.h"

namespace {

using platform::ErrnoError;

enum class CryptMode { Encrypt, Decrypt, Verify };

CryptMode ModeOf(std::int32_t operation) {
  if (operation == OPERATION_ENCRYPT) return CryptMode::Encrypt;
  return operation == OPERATION_VERIFY ? CryptMode::Verify : CryptMode::Decrypt;
}

platform::Status ChangedStatus(CryptMode mode) {
  switch (mode) {
    case CryptMode::Encrypt:
      return platform::kStatusFileChangedWhileEncrypting;
    case CryptMode::Decrypt:
      return platform::kStatusFileChangedWhileDecrypting;
    case CryptMode::Verify:
      break;
  }
  return platform::kStatusFileChangedWhileVerifying;
}

class CryptJob {
 public:
  CryptJob(OperationRecord& record, Operation& operation)
      : m_record(record),
        m_operation(operation),
        m_files(operation.Files()),
        m_key(operation.Context().hKey),
        m_mode(ModeOf(record.nOperation)) {}

  WorkerOutcome Run();

 private:
  bool Encrypting() const { return m_mode == CryptMode::Encrypt; }
  bool Writes() const { return m_mode != CryptMode::Verify; }

  std::optional<WorkerOutcome> Prepare();
  std::optional<WorkerOutcome> CreateTarget();
  std::optional<WorkerOutcome> ReadTrailer();
  // One pass over the whole source; writing, it fills the target.
  std::optional<WorkerOutcome> RunPass(bool write, ProgressReporter& progress);
  std::optional<WorkerOutcome> ProcessBlock(std::uint64_t index, bool write);
  // Fails when the source is no longer what it was when it was opened.
  std::optional<WorkerOutcome> CheckSourceUnchanged();
  std::optional<WorkerOutcome> Finish();

  OperationRecord& m_record;
  Operation& m_operation;
  WorkerFilesSlots& m_files;
  platform::AesGcmKey& m_key;
  const CryptMode m_mode;

  lwx::NoncePrefix m_prefix{};
  std::int64_t m_sourceSize = 0;  // S
  platform::FileIdentity m_sourceIdentity;
  std::int64_t m_doneBefore = 0;  // progress of the passes before this one
  lwx::Layout m_layout;
  lwx::Trailer m_trailer{};  // decrypting: the source's trailer
  std::optional<lwx::Sealer> m_sealer;
  std::optional<lwx::Opener> m_opener;
};

std::optional<WorkerOutcome> CryptJob::Prepare() {
  // Decrypting, the source is open already: its first bytes told its format.
  if (!m_files.hSourceFile.IsOpen()) {
    if (const auto error =
            platform::OpenForReading(m_record.strSource, &m_files.hSourceFile, &m_sourceIdentity))
      return WorkerOutcome::Failed(error, FailureSite::OpenSource);
  } else if (const auto error = platform::IdentifyFile(m_files.hSourceFile, &m_sourceIdentity)) {
    return WorkerOutcome::Failed(error, FailureSite::InspectSource);
  }
  m_sourceSize = m_sourceIdentity.size;
  const auto size = static_cast<std::uint64_t>(m_sourceSize);
  const std::uint64_t largest =
      Encrypting() ? lwx::kLargestPlainFile : lwx::kLargestPlainFile + lwx::kMultiBlockTrailer;
  if (size > largest) return WorkerOutcome::Failed(ErrnoError(EFBIG), FailureSite::SourceTooLarge);
  // An empty plain file is one empty block; an encrypted file of a size no
  // writer makes (too short for a trailer, say) is no encrypted file.
  const std::optional<lwx::Layout> layout =
      Encrypting() ? lwx::Layout::ForPlain(size) : lwx::Layout::ForEncrypted(size);
  if (!layout) return WorkerOutcome::Failed(ErrnoError(EINVAL), FailureSite::SourceSizeImpossible);
  m_layout = *layout;

  if (Writes()) {
    if (auto failed = CreateTarget()) return failed;
  }

  if (Writes()) {
    const std::int64_t targetSize = Encrypting()
                                        ? static_cast<std::int64_t>(m_layout.EncryptedSize())
                                        : static_cast<std::int64_t>(m_layout.plainSize);
    if (const auto error = m_files.newTarget.Reserve(targetSize))
      return WorkerOutcome::Failed(error, FailureSite::ReserveTarget);
  }
  if (!Encrypting()) return ReadTrailer();
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::CreateTarget() {
  // Less the umask, as a copy made by cp.
  if (const auto error = m_files.newTarget.Create(m_record.strTarget, m_sourceIdentity.mode))
    return WorkerOutcome::Failed(error, FailureSite::CreateTarget);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::ReadTrailer() {
  const std::span<std::uint8_t> trailer(m_trailer.data(), m_layout.trailerLength);
  if (const auto error = platform::ReadAt(m_files.hSourceFile, trailer.data(), trailer.size(),
                                          static_cast<std::int64_t>(m_layout.plainSize)))
    return WorkerOutcome::Failed(error, FailureSite::ReadSource);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::ProcessBlock(std::uint64_t index, bool write) {
  const std::size_t length = m_layout.BlockLength(index);
  std::uint8_t* block = nullptr;
  platform::StreamSide side{};
  if (const auto error = m_files.stream.Next(length, &block, &side))
    return WorkerOutcome::Failed(error, side == platform::StreamSide::Read
                                            ? FailureSite::ReadSource
                                            : FailureSite::WriteTarget);
  // In place: the stream writes the block where it was read from.
  const std::span<std::uint8_t> bytes(block, length);
  if (Encrypting()) {
    if (const auto status = m_sealer->SealBlock(bytes, bytes))
      return WorkerOutcome::Failed(status, FailureSite::Encrypt);
    if (write && index + 1 == m_layout.blocks) {
      const auto trailer = m_sealer->TrailerBytes();
      if (const auto error = m_files.stream.Append(trailer.data(), trailer.size()))
        return WorkerOutcome::Failed(error, FailureSite::WriteTarget);
    }
  } else if (const auto status = m_opener->OpenBlock(bytes, bytes)) {
    return WorkerOutcome::Failed(status, FailureSite::Decrypt);
  }
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::RunPass(bool write, ProgressReporter& progress) {
  const auto plainSize = static_cast<std::int64_t>(m_layout.plainSize);
  const std::size_t trailerRoom = Encrypting() ? m_layout.trailerLength : 0;
  // Encrypting, the chunks hold plain text until they are sealed; decrypting,
  // once they are opened. The stream wipes only those.
  const platform::PlainText plain =
      Encrypting() ? platform::PlainText::Read : platform::PlainText::Consumed;
  if (const auto error =
          m_files.stream.Start(m_files.hSourceFile, plainSize,
                               write ? &m_files.newTarget.file() : nullptr, trailerRoom, plain))
    return WorkerOutcome::Failed(error, FailureSite::StartStream);
  if (Encrypting())
    m_sealer.emplace(m_key, m_layout, m_prefix);
  else
    m_opener.emplace(m_key, m_layout, std::span(m_trailer.data(), m_layout.trailerLength));

  std::int64_t consumed = 0;
  for (std::uint64_t index = 0; index < m_layout.blocks; ++index) {
    // Cancelled: an unpublished target goes with the worker's files.
    if (m_operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
    if (auto failed = ProcessBlock(index, write)) return failed;
    consumed =
        std::min<std::int64_t>(plainSize, consumed + static_cast<std::int64_t>(lwx::BLOCK_SIZE));
    // Decrypting, the last block consumes the trailer too.
    progress.Update(m_doneBefore + (consumed == plainSize ? m_sourceSize : consumed));
  }
  m_doneBefore += m_sourceSize;
  if (auto changed = CheckSourceUnchanged()) return changed;
  if (write) {
    if (const auto error = m_files.stream.Finish())
      return WorkerOutcome::Failed(error, FailureSite::WriteTarget);
  }
  m_files.stream.Stop();
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::CheckSourceUnchanged() {
  // One look at the name: it must still name the file that was opened (one
  // put in its place no longer holds what was read), and that file's size
  // and times must be as they were when it was opened.
  platform::FileIdentity named;
  if (platform::IdentifyPath(m_record.strSource, &named) || named != m_sourceIdentity)
    return WorkerOutcome::Failed(platform::StatusError(ChangedStatus(m_mode)),
                                 FailureSite::SourceChanged);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::Finish() {
  // The data goes to the disk while an earlier file of the run may still be
  // finishing; only the name waits for its turn.
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Crypt, WorkerEventKind::Writing));
  if (const auto error = m_files.newTarget.Sync())
    return WorkerOutcome::Failed(error, FailureSite::SyncTarget);
  if (m_record.commitGate && !m_record.commitGate->WaitForTurn())
    return WorkerOutcome::Cancelled(false);
  // A cancel after the last block still comes before the name: nothing is
  // published once the user has asked to stop.
  if (m_operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  platform::NewFile::PublishStep step{};
  if (const auto error = m_files.newTarget.Publish(&step)) {
    // A file that took the name meanwhile is never replaced.
    return WorkerOutcome::Failed(error, PublishFailureSite(step, error));
  }
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Crypt, WorkerEventKind::Written));
  return std::nullopt;
}

WorkerOutcome CryptJob::Run() {
  if (Encrypting()) {
    if (const auto status = platform::GenRandom(m_prefix.data(), m_prefix.size()))
      return WorkerOutcome::Failed(status, FailureSite::GenRandom, true);
  }
  if (auto failed = Prepare()) return *failed;

  // No plain byte where others may read it before every tag has matched.
  const bool verifyFirst = m_mode == CryptMode::Decrypt && m_files.newTarget.HasHiddenName();
  const std::int64_t passes = verifyFirst ? 2 : 1;
  ProgressReporter progress(m_record.events, WorkerKind::Crypt, passes * m_sourceSize);
  if (verifyFirst) {
    if (auto ended = RunPass(false, progress)) return *ended;
  }
  if (auto ended = RunPass(Writes(), progress)) return *ended;
  if (Writes()) {
    if (auto failed = Finish()) return *failed;
  }
  return WorkerOutcome::Finished();
}

}  // namespace

WorkerOutcome EncryptDecryptWorker(OperationRecord& record, Operation& operation) {
  if (std::optional<WorkerOutcome> format2 = RunIfFormat2(record, operation)) return *format2;
  return CryptJob(record, operation).Run();
}
