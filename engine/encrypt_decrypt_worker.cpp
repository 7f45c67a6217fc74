// Moves a file's bytes between the disk and the format module: read ahead on
// one thread, sealed or opened block by block here, written behind on
// another. The target is published only once it is complete, authenticated
// and on disk.

#include <algorithm>
#include <cerrno>
#include <optional>

#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "engine/workers.h"
#include "platform/error.h"

namespace {

using platform::ErrnoError;

class CryptJob {
 public:
  CryptJob(OperationRecord& record, Operation& operation)
      : m_record(record),
        m_operation(operation),
        m_files(operation.Files()),
        m_key(operation.Context().hKey),
        m_encrypt(record.nOperation == OPERATION_ENCRYPT) {}

  WorkerOutcome Run();

 private:
  std::optional<WorkerOutcome> Prepare();
  std::optional<WorkerOutcome> ReadTrailer();
  std::optional<WorkerOutcome> ProcessBlock(std::uint64_t index);
  std::optional<WorkerOutcome> Finish();

  OperationRecord& m_record;
  Operation& m_operation;
  WorkerFilesSlots& m_files;
  platform::AesGcmKey& m_key;
  const bool m_encrypt;

  lwx::NoncePrefix m_prefix{};
  std::int64_t m_sourceSize = 0;  // S
  lwx::Layout m_layout;
  lwx::Trailer m_trailer{};  // decrypting: the source's trailer
  std::optional<lwx::Sealer> m_sealer;
  std::optional<lwx::Opener> m_opener;
};

std::optional<WorkerOutcome> CryptJob::Prepare() {
  if (const auto error = platform::OpenForReading(m_record.strSource, &m_files.hSourceFile))
    return WorkerOutcome::Failed(error, "CreateFile");
  if (const auto error = platform::FileSize(m_files.hSourceFile, &m_sourceSize))
    return WorkerOutcome::Failed(error, "GetFileSizeEx");
  if (m_sourceSize == 0)  // an empty file has nothing to map
    return WorkerOutcome::Failed(ErrnoError(EINVAL), "CreateFileMapping");
  const auto size = static_cast<std::uint64_t>(m_sourceSize);
  const std::uint64_t largest =
      m_encrypt ? lwx::kLargestPlainFile : lwx::kLargestPlainFile + lwx::kMultiBlockTrailer;
  if (size > largest) return WorkerOutcome::Failed(ErrnoError(EFBIG), "CreateFileMapping");

  unsigned mode = 0600;
  platform::FileMode(m_files.hSourceFile, &mode);  // the new file gets its source's permissions
  if (const auto error = m_files.hTargetFile.Create(m_record.strTarget, mode))
    return WorkerOutcome::Failed(error, "CreateFile");
  const std::optional<lwx::Layout> layout =
      m_encrypt ? lwx::Layout::ForPlain(size) : lwx::Layout::ForEncrypted(size);
  if (!layout)  // too short to hold a trailer and one byte
    return WorkerOutcome::Failed(ErrnoError(EINVAL), "CreateFileMapping");
  m_layout = *layout;

  const auto plainSize = static_cast<std::int64_t>(m_layout.plainSize);
  const std::int64_t targetSize =
      m_encrypt ? static_cast<std::int64_t>(m_layout.EncryptedSize()) : plainSize;
  std::error_code error = m_files.hTargetFile.Reserve(targetSize);
  if (!error) error = m_files.sourceReader.Start(m_files.hSourceFile, 0, plainSize);
  if (!error) error = m_files.targetWriter.Start(m_files.hTargetFile.file());
  if (error) return WorkerOutcome::Failed(error, "CreateFileMapping");
  if (!m_encrypt) return ReadTrailer();
  m_sealer.emplace(m_key, m_layout, m_prefix);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::ReadTrailer() {
  const std::span<std::uint8_t> trailer(m_trailer.data(), m_layout.trailerLength);
  if (const auto error = platform::ReadAt(m_files.hSourceFile, trailer.data(), trailer.size(),
                                          static_cast<std::int64_t>(m_layout.plainSize)))
    return WorkerOutcome::Failed(error, "MapViewOfFile");
  m_opener.emplace(m_key, m_layout, trailer);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::ProcessBlock(std::uint64_t index) {
  const std::size_t length = m_layout.BlockLength(index);
  const bool last = index + 1 == m_layout.blocks;
  const std::uint8_t* input = nullptr;
  if (const auto error = m_files.sourceReader.Next(length, &input))
    return WorkerOutcome::Failed(error, "MapViewOfFile");
  const std::size_t trailerOut = m_encrypt && last ? m_layout.trailerLength : 0;
  std::uint8_t* output = nullptr;
  if (const auto error = m_files.targetWriter.Reserve(length + trailerOut, &output))
    return WorkerOutcome::Failed(error, "WriteFile");

  const std::span<const std::uint8_t> in(input, length);
  const std::span<std::uint8_t> out(output, length);
  if (m_encrypt) {
    if (const auto status = m_sealer->SealBlock(in, out))
      return WorkerOutcome::Failed(status, "BCryptEncrypt");
    if (last) std::ranges::copy(m_sealer->TrailerBytes(), output + length);
  } else if (const auto status = m_opener->OpenBlock(in, out)) {
    return WorkerOutcome::Failed(status, "BCryptDecrypt");
  }
  m_files.targetWriter.Commit(length + trailerOut);
  return std::nullopt;
}

std::optional<WorkerOutcome> CryptJob::Finish() {
  if (const auto error = m_files.targetWriter.Finish())
    return WorkerOutcome::Failed(error, "WriteFile");
  if (const auto error = m_files.hTargetFile.Publish()) {
    // A file that took the name meanwhile is never replaced.
    return WorkerOutcome::Failed(
        error, error == std::errc::file_exists ? "CreateFile" : "FlushFileBuffers");
  }
  return std::nullopt;
}

WorkerOutcome CryptJob::Run() {
  if (m_encrypt) {
    if (const auto status = platform::GenRandom(m_prefix.data(), m_prefix.size()))
      return WorkerOutcome::Failed(status, "BCryptGenRandom", true);
  }
  if (auto failed = Prepare()) return *failed;

  ProgressReporter progress(m_record.hWndNotify, WorkerKind::Crypt, m_sourceSize);
  const auto plainSize = static_cast<std::int64_t>(m_layout.plainSize);
  std::int64_t consumed = 0;
  for (std::uint64_t index = 0; index < m_layout.blocks; ++index) {
    if (m_operation.IsCancelled()) break;
    if (auto failed = ProcessBlock(index)) return *failed;
    consumed =
        std::min<std::int64_t>(plainSize, consumed + static_cast<std::int64_t>(lwx::BLOCK_SIZE));
    // Decrypting, the last block consumes the trailer too.
    progress.Update(consumed == plainSize ? m_sourceSize : consumed);
  }
  // Cancelled: the unpublished target goes with the worker's files.
  if (m_operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  if (auto failed = Finish()) return *failed;
  return WorkerOutcome::Finished();
}

}  // namespace

WorkerOutcome EncryptDecryptWorker(OperationRecord& record, Operation& operation) {
  return CryptJob(record, operation).Run();
}
