// Encrypts a plain file into a new encrypted file, or decrypts an encrypted
// file into a new plain file, block by block. The source is only read. The
// target appears under its name only once it is complete, authenticated and
// on disk.

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/cipher_context.h"
#include "engine/failure.h"
#include "engine/format.h"
#include "engine/operation.h"
#include "engine/progress.h"
#include "engine/worker_files.h"

namespace {

class CryptJob {
 public:
  explicit CryptJob(OperationRecord* record)
      : m_record(record), m_encrypt(record->nOperation == OPERATION_ENCRYPT) {}

  void Run();

 private:
  // Everything is released before the final message; the report follows it.
  void Fail(std::uint32_t code, const char* function) {
    ReleaseWorkerFiles();
    m_record->hWndNotify->Send(WM_CRYPT_NOTIFY, CRYPT_FAILED, 0);
    ReportFailure(code, function);
  }
  bool DrawNonce();
  bool Prepare();
  bool ReadTrailer();
  bool ProcessBlock(std::uint64_t index);
  bool Finish();

  OperationRecord* m_record;
  CipherContext& m_context = g_cipherContext;
  WorkerFilesSlots& m_files = WorkerFiles;
  const bool m_encrypt;

  std::int64_t m_sourceSize = 0;  // S
  std::int64_t m_plainSize = 0;   // P
  std::int64_t m_trailer = 0;     // c
  bool m_multi = false;
  std::uint64_t m_blocks = 0;
  std::uint8_t m_finalTag[kTagLength] = {};  // decrypting: the tag of the last call
};

bool CryptJob::DrawNonce() {
  std::uint8_t* nonce = m_context.authInfo.pbNonce;
  platform::Status status = platform::GenRandom(m_context.pbIV, sizeof m_context.pbIV);
  if (!platform::Failed(status)) status = platform::GenRandom(nonce, kNoncePrefixLength);
  if (platform::Failed(status)) {
    CloseCipherContext();
    m_record->hWndNotify->Send(WM_CRYPT_NOTIFY, CRYPT_FAILED, 0);
    ReportFailure(status, "BCryptGenRandom");
    return false;
  }
  std::memcpy(m_context.pbNoncePrefix, nonce, kNoncePrefixLength);
  return true;
}

bool CryptJob::Prepare() {
  if (const int error = platform::OpenForReading(m_record->strSource, &m_files.hSourceFile)) {
    Fail(error, "CreateFile");
    return false;
  }
  if (const int error = platform::FileSize(m_files.hSourceFile, &m_sourceSize)) {
    Fail(error, "GetFileSizeEx");
    return false;
  }
  if (m_sourceSize == 0) {  // an empty file has nothing to map
    Fail(EINVAL, "CreateFileMapping");
    return false;
  }
  m_multi = m_encrypt ? IsMultiBlockPlain(m_sourceSize) : IsMultiBlockEncrypted(m_sourceSize);
  m_trailer = TrailerLength(m_multi);
  m_plainSize = m_encrypt ? m_sourceSize : m_sourceSize - m_trailer;
  if (m_plainSize > kLargestPlainFile) {
    Fail(EFBIG, "CreateFileMapping");
    return false;
  }
  const std::int64_t targetSize = m_encrypt ? m_sourceSize + m_trailer : m_plainSize;

  unsigned mode = 0600;
  platform::FileMode(m_files.hSourceFile, &mode);  // the new file gets its source's permissions
  if (const int error = m_files.hTargetFile.Create(m_record->strTarget, mode)) {
    Fail(error, "CreateFile");
    return false;
  }
  if (targetSize <= 0) {  // too short to hold a trailer and one byte
    Fail(EINVAL, "CreateFileMapping");
    return false;
  }
  int error = m_files.hTargetFile.Reserve(targetSize);
  if (!error) error = m_files.sourceReader.Start(m_files.hSourceFile, 0, m_plainSize);
  if (!error) error = m_files.targetWriter.Start(m_files.hTargetFile.fd());
  if (error) {
    Fail(error, "CreateFileMapping");
    return false;
  }
  m_blocks = static_cast<std::uint64_t>((m_plainSize + BLOCK_SIZE - 1) / BLOCK_SIZE);
  return m_encrypt || ReadTrailer();
}

bool CryptJob::ReadTrailer() {
  std::uint8_t trailer[kMultiBlockTrailer];
  if (const int error = platform::ReadAt(m_files.hSourceFile, trailer,
                                         static_cast<std::size_t>(m_trailer), m_plainSize)) {
    Fail(error, "MapViewOfFile");
    return false;
  }
  std::memcpy(m_context.authInfo.pbNonce, trailer, kNoncePrefixLength);
  std::memcpy(m_finalTag, trailer + kNoncePrefixLength, kTagLength);
  if (m_multi) std::memcpy(m_context.pbFirstTag, trailer + kNoncePrefixLength + kTagLength, kTagLength);
  return true;
}

bool CryptJob::ProcessBlock(std::uint64_t index) {
  AuthenticatedCipherModeInfo& info = m_context.authInfo;
  const std::int64_t offset = static_cast<std::int64_t>(index) * BLOCK_SIZE;
  const auto length = static_cast<std::size_t>(std::min(BLOCK_SIZE, m_plainSize - offset));
  const bool last = index + 1 == m_blocks;
  info.dwFlags = BlockFlags(index, m_blocks);
  SetNonceIndex(info.pbNonce, index);

  const std::uint8_t* input = nullptr;
  if (const int error = m_files.sourceReader.Next(length, &input)) {
    Fail(error, "MapViewOfFile");
    return false;
  }
  const std::size_t outputLength =
      length + (m_encrypt && last ? static_cast<std::size_t>(m_trailer) : 0);
  std::uint8_t* output = nullptr;
  if (const int error = m_files.targetWriter.Reserve(outputLength, &output)) {
    Fail(error, "WriteFile");
    return false;
  }

  if (m_encrypt) {
    const platform::Status status =
        m_context.hKey.Encrypt(input, length, output, info.pbNonce, info.pbTag, info.dwFlags);
    if (platform::Failed(status)) {
      Fail(status, "BCryptEncrypt");
      return false;
    }
    if (index == 0 && m_multi) std::memcpy(m_context.pbFirstTag, info.pbTag, kTagLength);
    if (last) {
      std::uint8_t* trailer = output + length;
      std::memcpy(trailer, m_context.pbNoncePrefix, kNoncePrefixLength);
      std::memcpy(trailer + kNoncePrefixLength, info.pbTag, kTagLength);
      if (m_multi) std::memcpy(trailer + kNoncePrefixLength + kTagLength, m_context.pbFirstTag, kTagLength);
    }
  } else {
    if (index == 0 && m_multi) std::memcpy(info.pbTag, m_context.pbFirstTag, kTagLength);
    if (last) std::memcpy(info.pbTag, m_finalTag, kTagLength);
    const platform::Status status =
        m_context.hKey.Decrypt(input, length, output, info.pbNonce, info.pbTag, info.dwFlags);
    if (platform::Failed(status)) {
      Fail(status, "BCryptDecrypt");
      return false;
    }
  }
  m_files.targetWriter.Commit(outputLength);
  return true;
}

bool CryptJob::Finish() {
  if (const int error = m_files.targetWriter.Finish()) {
    Fail(error, "WriteFile");
    return false;
  }
  if (const int error = m_files.hTargetFile.Publish()) {
    // A file that took the name meanwhile is never replaced.
    Fail(error, error == EEXIST ? "CreateFile" : "FlushFileBuffers");
    return false;
  }
  return true;
}

void CryptJob::Run() {
  m_context.hKey.Reset();  // whatever an earlier file left unfinished
  if (m_encrypt && !DrawNonce()) return;
  if (!Prepare()) return;

  ProgressReporter progress(m_record->hWndNotify, WM_CRYPT_NOTIFY, CRYPT_PROGRESS, m_sourceSize);
  std::int64_t consumed = 0;
  for (std::uint64_t index = 0; index < m_blocks; ++index) {
    if (g_bCancel) break;
    if (!ProcessBlock(index)) return;
    consumed = std::min(m_plainSize, consumed + BLOCK_SIZE);
    // Decrypting, the last block consumes the trailer too.
    progress.Update(consumed == m_plainSize ? m_sourceSize : consumed);
  }

  if (g_bCancel) {
    ReleaseWorkerFiles();  // the unpublished target goes with it
    CloseCipherContext();
    m_record->hWndNotify->Send(WM_CRYPT_NOTIFY, CRYPT_CANCELLED, 0);
    return;
  }
  if (!Finish()) return;
  ReleaseWorkerFiles();
  platform::SleepMilliseconds(g_nWorkerPauseMs);
  m_record->hWndNotify->Send(WM_CRYPT_NOTIFY, CRYPT_FINISHED, 0);
}

}  // namespace

void EncryptDecryptWorker(OperationRecord* record) { CryptJob(record).Run(); }
