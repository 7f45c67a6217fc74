// SPDX-License-Identifier: GPL-3.0-or-later
// Moves a file's bytes between the disk (or a pipe) and format 2: the
// header and the sealed record first, then the chunks in batches of four,
// each thread of engine/chunk_crew.h reading, sealing or opening and
// writing batches of its own: between files at each batch's place, through
// a pipe one batch after the other, in order. Every rule of format 1's targets holds: the target is
// published only once it is complete, authenticated and on disk, and a
// source that changes while it is read fails the file.
//
// Each chunk is authenticated before a byte of its plain text is written,
// so a target that other processes can see (a hidden name, standard
// output) never holds plain text that did not pass its tag: unlike format
// 1, decrypting needs no verifying pass first. What standard output got
// before a damaged or cut chunk is the caller's to discard.

#include "engine/lwx2_worker.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/chunk_crew.h"
#include "engine/file_names.h"
#include "engine/lwx2_header.h"
#include "engine/lwx2_keys.h"
#include "engine/lwx2_stream.h"
#include "engine/lwx_stream.h"
#include "engine/progress.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/pipes.h"

namespace {

using platform::StatusError;

constexpr std::size_t kChunksPerBatch = 4;
constexpr std::size_t kPlainBatch = kChunksPerBatch * lwx2::kChunkSize;
constexpr std::size_t kSealedBatch = kChunksPerBatch * lwx2::kSealedChunkSize;
// The longest header and sealed record, which go out with the first batch.
constexpr std::size_t kLongestPrefix =
    lwx2::kHeaderLength + lwx2::kLongestRecord + lwx2::kRecordTagLength;
constexpr unsigned kPermissionBits = 0777;
// Data read from a pipe has no mode of its own: its plain text stays private.
constexpr unsigned kStreamMode = 0600;

enum class Mode { Encrypt, Decrypt, Verify };

ChunkCrew::Failure Failed(std::error_code code, FailureSite function) { return {code, function}; }

// A stream read once, in order, that knows whether anything follows what it
// gave: one byte is read ahead.
class StreamReader {
 public:
  StreamReader(const platform::FileDescriptor& file, const std::atomic<bool>* stop)
      : m_file(file), m_stop(stop) {}

  std::error_code Read(std::uint8_t* buffer, std::size_t size, std::size_t* got, bool* atEnd) {
    *got = 0;
    if (m_hasAhead && size > 0) {
      buffer[0] = m_ahead;
      m_hasAhead = false;
      *got = 1;
    }
    std::size_t more = 0;
    if (const std::error_code error =
            platform::ReadFully(m_file, buffer + *got, size - *got, &more, m_stop))
      return error;
    *got += more;
    *atEnd = *got < size;
    if (*atEnd) return {};
    std::size_t peeked = 0;
    if (const std::error_code error = platform::ReadFully(m_file, &m_ahead, 1, &peeked, m_stop))
      return error;
    m_hasAhead = peeked == 1;
    *atEnd = !m_hasAhead;
    return {};
  }

 private:
  const platform::FileDescriptor& m_file;
  const std::atomic<bool>* m_stop;
  std::uint8_t m_ahead = 0;
  bool m_hasAhead = false;
};

class Format2Job final : private ChunkCrew::Work {
 public:
  Format2Job(OperationRecord& record, Operation& operation, Mode mode)
      : m_record(record),
        m_operation(operation),
        m_files(operation.Files()),
        m_mode(mode),
        m_keyRing(operation.Context().format2Keys),
        m_progress(record.events, WorkerKind::Crypt, 1) {}

  WorkerOutcome Run();

 private:
  bool Encrypting() const { return m_mode == Mode::Encrypt; }
  bool FromStream() const { return m_record.bSourceIsStdin; }
  bool ToStream() const { return m_record.bTargetIsStdout; }
  const platform::FileDescriptor& Source() const {
    return FromStream() ? m_stdin : m_files.hSourceFile;
  }

  std::optional<WorkerOutcome> OpenSource();
  std::optional<WorkerOutcome> OpenTarget(const std::string& path, unsigned mode,
                                          std::int64_t size);
  std::optional<WorkerOutcome> WriteOut(const std::uint8_t* data, std::size_t size,
                                        std::int64_t offset);
  // Reads size bytes at offset (a file) or next (a stream); fewer: *got.
  std::error_code ReadIn(std::uint8_t* data, std::size_t size, std::int64_t offset,
                         std::size_t* got, bool* atEnd);

  std::optional<WorkerOutcome> StartEncrypting();
  std::optional<WorkerOutcome> StartDecrypting();
  std::string TargetFor(const lwx2::Metadata& metadata) const;
  std::optional<WorkerOutcome> MovePayload();
  std::optional<WorkerOutcome> CheckSourceUnchanged();
  std::optional<WorkerOutcome> Finish();

  // ChunkCrew::Work
  ChunkCrew::Failure Read(ChunkCrew::Batch& batch) override;
  ChunkCrew::Failure Transform(ChunkCrew::Batch& batch, std::size_t member) override;
  ChunkCrew::Failure Write(const ChunkCrew::Batch& batch) override;
  void Progress() override;

  OperationRecord& m_record;
  Operation& m_operation;
  WorkerFilesSlots& m_files;
  const Mode m_mode;
  std::shared_ptr<lwx2::KeyRing> m_keyRing;

  platform::FileDescriptor m_stdin, m_stdout;
  std::optional<StreamReader> m_reader;
  std::int64_t m_sourceSize = -1;  // -1: a stream, of a size nobody knows
  platform::FileIdentity m_sourceIdentity;
  lwx2::Metadata m_metadata;
  lwx2::FileKeys m_fileKeys;
  std::array<platform::AesGcmKey, ChunkCrew::kMembers> m_payloadKeys;
  std::size_t m_prefixLength = 0;               // header and sealed record
  std::vector<std::uint8_t> m_prefix;           // encrypting: written with the first batch
  std::vector<std::uint8_t> m_start;            // decrypting a file: its first bytes
  std::optional<lwx2::PayloadLayout> m_layout;  // nothing for a stream
  std::atomic<std::int64_t> m_done{0};
  ProgressReporter m_progress;
};

std::optional<WorkerOutcome> Format2Job::OpenSource() {
  if (FromStream()) {
    if (const auto error = platform::DuplicateStandardInput(&m_stdin))
      return WorkerOutcome::Failed(error, FailureSite::DuplicateStandardStream);
    m_reader.emplace(m_stdin, m_operation.CancelFlag());
    return std::nullopt;
  }
  if (!m_files.hSourceFile.IsOpen()) {
    if (const auto error =
            platform::OpenForReading(m_record.strSource, &m_files.hSourceFile, &m_sourceIdentity))
      return WorkerOutcome::Failed(error, FailureSite::OpenSource);
  } else if (const auto error = platform::IdentifyFile(m_files.hSourceFile, &m_sourceIdentity)) {
    return WorkerOutcome::Failed(error, FailureSite::InspectSource);
  }
  m_sourceSize = m_sourceIdentity.size;
  m_progress =
      ProgressReporter(m_record.events, WorkerKind::Crypt, std::max<std::int64_t>(1, m_sourceSize));
  return std::nullopt;
}

std::optional<WorkerOutcome> Format2Job::OpenTarget(const std::string& path, unsigned mode,
                                                    std::int64_t size) {
  if (ToStream()) {
    if (const auto error = platform::DuplicateStandardOutput(&m_stdout))
      return WorkerOutcome::Failed(error, FailureSite::DuplicateStandardStream);
    return std::nullopt;
  }
  if (const auto error = m_files.newTarget.Create(path, mode))
    return WorkerOutcome::Failed(error, FailureSite::CreateTarget);
  if (size >= 0) {
    if (const auto error = m_files.newTarget.Reserve(size))
      return WorkerOutcome::Failed(error, FailureSite::ReserveTarget);
  }
  return std::nullopt;
}

std::optional<WorkerOutcome> Format2Job::WriteOut(const std::uint8_t* data, std::size_t size,
                                                  std::int64_t offset) {
  const std::error_code error =
      ToStream() ? platform::WriteFully(m_stdout, data, size, m_operation.CancelFlag())
                 : platform::WriteAt(m_files.newTarget.file(), data, size, offset);
  if (error) return WorkerOutcome::Failed(error, FailureSite::WriteTarget);
  return std::nullopt;
}

std::error_code Format2Job::ReadIn(std::uint8_t* data, std::size_t size, std::int64_t offset,
                                   std::size_t* got, bool* atEnd) {
  if (m_reader) return m_reader->Read(data, size, got, atEnd);
  const std::error_code error = platform::ReadAt(m_files.hSourceFile, data, size, offset);
  *got = error ? 0 : size;
  *atEnd = static_cast<std::int64_t>(offset + static_cast<std::int64_t>(size)) == m_sourceSize;
  return error;
}

std::optional<WorkerOutcome> Format2Job::StartEncrypting() {
  unsigned sourceMode = kStreamMode;
  if (!FromStream()) {
    const std::string name(platform::NameOf(m_record.strSource));
    // A name no reader would take back is not stored: the .lwx name tells then.
    if (lwx2::IsStorableName(name)) m_metadata.name = name;
    m_metadata.modifiedNs = m_sourceIdentity.modifiedNs;
    sourceMode = m_sourceIdentity.mode;
    m_metadata.mode = sourceMode & kPermissionBits;
  } else {
    m_metadata.modifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    m_metadata.mode = kStreamMode;
  }

  lwx2::Header header;
  header.cost = m_operation.Context().kdfCost;
  if (const auto status = platform::GenRandom(header.fileNonce.data(), header.fileNonce.size()))
    return WorkerOutcome::Failed(status, FailureSite::GenRandom, true);
  FailureSite function = FailureSite::MakeKey;
  if (!m_keyRing)
    return WorkerOutcome::Failed(StatusError(platform::kStatusInvalidParameter), function);
  if (const auto status = m_keyRing->KeysForWriting(header.cost, header.fileNonce, &header.salt,
                                                    &m_fileKeys, &function))
    return WorkerOutcome::Failed(status, function);

  const std::vector<std::uint8_t> record = lwx2::EncodeRecord(m_metadata);
  header.recordLength = static_cast<std::uint32_t>(record.size());
  m_prefixLength = lwx2::kHeaderLength + record.size() + lwx2::kRecordTagLength;
  m_prefix.assign(m_prefixLength, 0);
  if (const auto status =
          lwx2::WriteHeader(header, m_fileKeys, std::span(m_prefix).first<lwx2::kHeaderLength>()))
    return WorkerOutcome::Failed(status, FailureSite::SealHeader);
  if (const auto status =
          lwx2::SealRecord(m_fileKeys, record, std::span(m_prefix).subspan(lwx2::kHeaderLength)))
    return WorkerOutcome::Failed(status, FailureSite::Encrypt);

  std::int64_t targetSize = -1;
  if (!FromStream()) {
    m_layout = lwx2::PayloadLayout::ForPlain(static_cast<std::uint64_t>(m_sourceSize));
    targetSize = static_cast<std::int64_t>(m_prefixLength + m_layout->SealedSize());
  }
  // The source's mode, less the umask, as cp gives a copy.
  return OpenTarget(m_record.strTarget, sourceMode, targetSize);
}

std::optional<WorkerOutcome> Format2Job::StartDecrypting() {
  std::array<std::uint8_t, lwx2::kHeaderLength> headerBytes{};
  std::size_t got = 0;
  bool atEnd = false;
  if (m_reader) {
    if (const auto error = m_reader->Read(headerBytes.data(), headerBytes.size(), &got, &atEnd))
      return WorkerOutcome::Failed(error, FailureSite::ReadEncrypted);
  } else {
    // The header and the longest record in one read.
    m_start.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(m_sourceSize, static_cast<std::int64_t>(kLongestPrefix))));
    if (const auto error = platform::ReadAt(m_files.hSourceFile, m_start.data(), m_start.size(), 0))
      return WorkerOutcome::Failed(error, FailureSite::ReadEncrypted);
    got = std::min(m_start.size(), headerBytes.size());
    std::copy_n(m_start.begin(), got, headerBytes.begin());
  }
  // Format 1 keeps its tags at its end: only a file can be checked before it is
  // shown. Too short for format 1's trailer, it is no file of either format.
  if (!lwx2::HasMagic(std::span(headerBytes).first(got)))
    return WorkerOutcome::Failed(
        StatusError(got < lwx::kSingleBlockTrailer ? platform::kStatusDamagedFile
                                                   : platform::kStatusFormat1NotStreamed),
        FailureSite::ReadEncrypted);
  if (got < headerBytes.size())
    return WorkerOutcome::Failed(StatusError(platform::kStatusDamagedFile),
                                 FailureSite::DamagedFile);

  lwx2::Header header;
  if (const auto status = lwx2::ReadHeader(headerBytes, &header))
    return WorkerOutcome::Failed(status, status == StatusError(platform::kStatusKdfCostRefused)
                                             ? FailureSite::DerivePasswordKey
                                             : FailureSite::ReadEncrypted);
  FailureSite function = FailureSite::MakeKey;
  if (!m_keyRing)
    return WorkerOutcome::Failed(StatusError(platform::kStatusInvalidParameter), function);
  if (const auto status = m_keyRing->KeysForReading(header, &m_fileKeys, &function))
    return WorkerOutcome::Failed(status, function);
  // A wrong password, or a changed header, ends here: nothing was opened yet.
  if (const auto status = lwx2::CheckHeaderMac(headerBytes, m_fileKeys))
    return WorkerOutcome::Failed(status, FailureSite::Decrypt);

  const std::size_t sealedRecord = header.recordLength + lwx2::kRecordTagLength;
  m_prefixLength = lwx2::kHeaderLength + sealedRecord;
  std::vector<std::uint8_t> sealed(sealedRecord), record(header.recordLength);
  if (m_reader) {
    if (const auto error = m_reader->Read(sealed.data(), sealed.size(), &got, &atEnd))
      return WorkerOutcome::Failed(error, FailureSite::ReadEncrypted);
  } else {
    got = std::min(sealed.size(), m_start.size() - lwx2::kHeaderLength);
    std::copy_n(m_start.begin() + static_cast<std::ptrdiff_t>(lwx2::kHeaderLength), got,
                sealed.begin());
  }
  if (got < sealed.size())
    return WorkerOutcome::Failed(StatusError(platform::kStatusDamagedFile),
                                 FailureSite::DamagedFile);
  if (const auto status = lwx2::OpenRecord(m_fileKeys, sealed, record))
    return WorkerOutcome::Failed(status, FailureSite::Decrypt);
  if (const auto status = lwx2::DecodeRecord(record, &m_metadata))
    return WorkerOutcome::Failed(status, FailureSite::Decrypt);

  std::int64_t targetSize = -1;
  if (!FromStream()) {
    m_layout =
        lwx2::PayloadLayout::ForSealed(static_cast<std::uint64_t>(m_sourceSize) - m_prefixLength);
    if (static_cast<std::uint64_t>(m_sourceSize) < m_prefixLength || !m_layout)
      return WorkerOutcome::Failed(StatusError(platform::kStatusDamagedFile),
                                   FailureSite::DamagedFile);
    targetSize = static_cast<std::int64_t>(m_layout->plainSize);
  }
  m_done = static_cast<std::int64_t>(m_prefixLength);
  if (m_mode == Mode::Verify) return std::nullopt;
  return OpenTarget(TargetFor(m_metadata), m_metadata.mode & kPermissionBits, targetSize);
}

std::string Format2Job::TargetFor(const lwx2::Metadata& metadata) const {
  // The stored name only where the .lwx still has the name it was given.
  if (m_record.bTargetNamedByUser || metadata.name.empty() ||
      EncryptedFileName(metadata.name) != platform::NameOf(m_record.strSource))
    return m_record.strTarget;
  const std::string& derived = m_record.strTarget;
  return derived.substr(0, derived.size() - platform::NameOf(derived).size()) + metadata.name;
}

ChunkCrew::Failure Format2Job::Read(ChunkCrew::Batch& batch) {
  const std::size_t capacity = Encrypting() ? kPlainBatch : kSealedBatch;
  std::size_t length = capacity;
  std::int64_t offset = 0;
  if (m_layout) {
    // The chunks of this batch, as the layout has them.
    const std::uint64_t first = batch.index * kChunksPerBatch;
    const std::uint64_t count = std::min<std::uint64_t>(kChunksPerBatch, m_layout->chunks - first);
    const std::uint64_t plainStart = first * lwx2::kChunkSize;
    const std::uint64_t plainEnd =
        std::min<std::uint64_t>(m_layout->plainSize, plainStart + count * lwx2::kChunkSize);
    length = static_cast<std::size_t>(plainEnd - plainStart) +
             (Encrypting() ? 0 : static_cast<std::size_t>(count) * lwx2::kChunkTagLength);
    offset = Encrypting()
                 ? static_cast<std::int64_t>(plainStart)
                 : static_cast<std::int64_t>(m_prefixLength + first * lwx2::kSealedChunkSize);
  }
  bool atEnd = false;
  if (const std::error_code error = ReadIn(batch.in, length, offset, &batch.inLength, &atEnd))
    return Failed(error, Encrypting() ? FailureSite::ReadSource : FailureSite::ReadEncrypted);
  batch.last =
      m_layout ? batch.index * kChunksPerBatch + kChunksPerBatch >= m_layout->chunks : atEnd;
  if (!Encrypting() && !m_layout && batch.last) {
    // The stream's last chunk: at least its tag, and empty only when it is the only one.
    const std::size_t rest = batch.inLength % lwx2::kSealedChunkSize;
    const bool others = batch.index > 0 || batch.inLength > lwx2::kSealedChunkSize;
    if ((rest > 0 && rest < lwx2::kChunkTagLength) || (rest == lwx2::kChunkTagLength && others) ||
        batch.inLength == 0)
      return Failed(StatusError(platform::kStatusDamagedFile), FailureSite::DamagedFile);
  }
  return {};
}

ChunkCrew::Failure Format2Job::Transform(ChunkCrew::Batch& batch, std::size_t member) {
  platform::AesGcmKey& key = m_payloadKeys[member];
  const std::size_t inStride = Encrypting() ? lwx2::kChunkSize : lwx2::kSealedChunkSize;
  const std::size_t outStride = Encrypting() ? lwx2::kSealedChunkSize : lwx2::kChunkSize;
  // An empty plain text is one empty chunk.
  const std::size_t chunks = batch.inLength == 0 ? 1 : (batch.inLength + inStride - 1) / inStride;
  // The first batch of a file being encrypted goes out behind its header and record.
  std::uint8_t* const out = batch.out;
  batch.outLength = 0;
  if (Encrypting() && batch.index == 0) {
    std::copy(m_prefix.begin(), m_prefix.end(), out);
    batch.outLength = m_prefix.size();
  }
  for (std::size_t j = 0; j < chunks; ++j) {
    const std::uint64_t index = batch.index * kChunksPerBatch + j;
    const bool last = batch.last && j + 1 == chunks;
    const std::size_t inLength = std::min(inStride, batch.inLength - j * inStride);
    const std::span<const std::uint8_t> in(batch.in + j * inStride, inLength);
    if (Encrypting()) {
      const std::span<std::uint8_t> sealed(out + batch.outLength, inLength + lwx2::kChunkTagLength);
      if (const std::error_code status = lwx2::SealChunk(key, index, last, in, sealed))
        return Failed(status, FailureSite::Encrypt);
      batch.outLength += sealed.size();
    } else {
      const std::span<std::uint8_t> opened(out + j * outStride, inLength - lwx2::kChunkTagLength);
      if (const std::error_code status = lwx2::OpenChunk(key, index, last, in, opened)) {
        // The header matched: the password is right, the file is not.
        return Failed(status == StatusError(platform::kStatusAuthTagMismatch)
                          ? StatusError(platform::kStatusDamagedFile)
                          : status,
                      FailureSite::Decrypt);
      }
      batch.outLength += opened.size();
    }
  }
  return {};
}

ChunkCrew::Failure Format2Job::Write(const ChunkCrew::Batch& batch) {
  if (m_mode != Mode::Verify) {
    // The first batch being encrypted starts with the header, at 0.
    const std::int64_t offset =
        !Encrypting()      ? static_cast<std::int64_t>(batch.index * kPlainBatch)
        : batch.index == 0 ? 0
                           : static_cast<std::int64_t>(m_prefixLength + batch.index * kSealedBatch);
    if (auto failed = WriteOut(batch.out, batch.outLength, offset))
      return Failed(failed->failure.code, failed->failure.site);
  }
  m_done += static_cast<std::int64_t>(batch.inLength);
  return {};
}

void Format2Job::Progress() {
  if (m_sourceSize > 0) m_progress.Update(std::min<std::int64_t>(m_done, m_sourceSize));
}

std::optional<WorkerOutcome> Format2Job::MovePayload() {
  // A file of one batch goes on this thread alone: waking the other costs
  // more than it would save.
  const bool twoThreads = !m_layout || m_layout->chunks > kChunksPerBatch;
  for (std::size_t member = 0; member < (twoThreads ? ChunkCrew::kMembers : 1); ++member) {
    if (const auto status = m_payloadKeys[member].Generate(m_fileKeys.payload))
      return WorkerOutcome::Failed(status, FailureSite::MakeKey);
  }
  ChunkCrew& crew = m_files.crew;
  if (const auto error = crew.Reserve(kSealedBatch, kSealedBatch + kLongestPrefix))
    return WorkerOutcome::Failed(error, FailureSite::StartStream);
  bool cancelled = false;
  std::optional<std::uint64_t> batches;
  if (m_layout && !ToStream()) batches = (m_layout->chunks + kChunksPerBatch - 1) / kChunksPerBatch;
  const ChunkCrew::Failure failure =
      crew.Run(*this, twoThreads, *m_operation.CancelFlag(), &cancelled, batches);
  crew.Wipe();
  if (cancelled || m_operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  if (failure) return WorkerOutcome::Failed(failure.code, failure.site);
  return std::nullopt;
}

std::optional<WorkerOutcome> Format2Job::CheckSourceUnchanged() {
  if (FromStream()) return std::nullopt;
  // One look by name: the open file keeps its inode number taken, so the
  // name still shows the same identity only if it is the same file,
  // unchanged.
  platform::FileIdentity named;
  if (platform::IdentifyPath(m_record.strSource, &named) || named != m_sourceIdentity) {
    const platform::Status changed =
        m_mode == Mode::Encrypt   ? platform::kStatusFileChangedWhileEncrypting
        : m_mode == Mode::Decrypt ? platform::kStatusFileChangedWhileDecrypting
                                  : platform::kStatusFileChangedWhileVerifying;
    return WorkerOutcome::Failed(StatusError(changed), FailureSite::SourceChanged);
  }
  return std::nullopt;
}

std::optional<WorkerOutcome> Format2Job::Finish() {
  if (m_mode == Mode::Verify || ToStream()) return std::nullopt;
  if (m_mode == Mode::Decrypt) {
    if (const auto error =
            platform::SetModifiedTime(m_files.newTarget.file(), m_metadata.modifiedNs))
      return WorkerOutcome::Failed(error, FailureSite::SetTargetTime);
  }
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Crypt, WorkerEventKind::Writing));
  if (const auto error = m_files.newTarget.Sync())
    return WorkerOutcome::Failed(error, FailureSite::SyncTarget);
  if (m_record.commitGate && !m_record.commitGate->WaitForTurn())
    return WorkerOutcome::Cancelled(false);
  if (m_operation.IsCancelled()) return WorkerOutcome::Cancelled(true);
  platform::NewFile::PublishStep step{};
  if (const auto error = m_files.newTarget.Publish(&step)) {
    return WorkerOutcome::Failed(error, PublishFailureSite(step, error));
  }
  m_record.events->Post(WorkerEvent::Step(WorkerKind::Crypt, WorkerEventKind::Written));
  return std::nullopt;
}

WorkerOutcome Format2Job::Run() {
  if (auto failed = OpenSource()) return *failed;
  if (auto failed = Encrypting() ? StartEncrypting() : StartDecrypting()) return *failed;
  if (auto ended = MovePayload()) return *ended;
  if (auto changed = CheckSourceUnchanged()) return *changed;
  if (m_sourceSize > 0) m_progress.Update(m_sourceSize);
  if (auto failed = Finish()) return *failed;
  return WorkerOutcome::Finished();
}

}  // namespace

std::optional<WorkerOutcome> RunIfFormat2(OperationRecord& record, Operation& operation) {
  CipherContext& context = operation.Context();
  const bool stream = record.bSourceIsStdin || record.bTargetIsStdout;
  if (record.nOperation == OPERATION_ENCRYPT) {
    if (context.writeFormat == 2) return Format2Job(record, operation, Mode::Encrypt).Run();
    if (stream)
      return WorkerOutcome::Failed(StatusError(platform::kStatusFormat1NotStreamed),
                                   FailureSite::SourceNotStreamable);
    // Format 1 has its key: the password is not needed any more.
    if (context.format2Keys) context.format2Keys->ForgetPassword();
    return std::nullopt;
  }
  const Mode mode = record.nOperation == OPERATION_VERIFY ? Mode::Verify : Mode::Decrypt;
  // From or to a pipe, format 1 is refused there, by its first bytes.
  if (stream) return Format2Job(record, operation, mode).Run();
  WorkerFilesSlots& files = operation.Files();
  if (platform::OpenForReading(record.strSource, &files.hSourceFile)) return std::nullopt;
  std::array<std::uint8_t, lwx2::kMagic.size()> start{};
  if (platform::ReadAt(files.hSourceFile, start.data(), start.size(), 0) || !lwx2::HasMagic(start))
    return std::nullopt;
  return Format2Job(record, operation, mode).Run();
}
