// SPDX-License-Identifier: GPL-3.0-or-later
// Reporting a failed call: its code, the system's text for it, where it
// failed, the Linux call that failed there, and the name the window's error
// details show for it. The front end decides how the report is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

// Every place an operation can fail, with the Linux (or OpenSSL, libargon2)
// call that failed there and the name the window's error details have
// always shown for it. The names shown stay as users have seen them; the
// Linux call is what the command line prints and what a developer reads.
#define LOCKWREN_FAILURE_SITES(X)                                \
  X(OpenSource, "open", "CreateFile")                            \
  X(CheckSourceReadable, "faccessat", "CreateFile")              \
  X(CreateTarget, "open", "CreateFile")                          \
  X(TargetNameTaken, "linkat", "CreateFile")                     \
  X(SourceNotStreamable, "read", "CreateFile")                   \
  X(DuplicateStandardStream, "fcntl", "CreateFile")              \
  X(FormatOneInPipe, "pread", "ReadFile")                        \
  X(InspectSource, "statx", "GetFileSizeEx")                     \
  X(SourceChanged, "statx", "GetFileSizeEx")                     \
  X(SourceTooLarge, "statx", "CreateFileMapping")                \
  X(SourceSizeImpossible, "statx", "CreateFileMapping")          \
  X(ReserveTarget, "fstatvfs", "CreateFileMapping")              \
  X(StartStream, "mmap", "CreateFileMapping")                    \
  X(ReadSource, "pread", "MapViewOfFile")                        \
  X(ReadEncrypted, "pread", "ReadFile")                          \
  X(DamagedFile, "pread", "ReadFile")                            \
  X(WriteTarget, "pwrite", "WriteFile")                          \
  X(SetTargetTime, "futimens", "SetFileTime")                    \
  X(SyncTarget, "fdatasync", "FlushFileBuffers")                 \
  X(SetTargetMode, "fchmod", "FlushFileBuffers")                 \
  X(LinkTarget, "linkat", "FlushFileBuffers")                    \
  X(SyncTargetFolder, "fsync", "FlushFileBuffers")               \
  X(Encrypt, "EVP_EncryptUpdate", "BCryptEncrypt")               \
  X(Decrypt, "EVP_DecryptFinal_ex", "BCryptDecrypt")             \
  X(GenRandom, "RAND_bytes", "BCryptGenRandom")                  \
  X(MakeKey, "EVP_CIPHER_CTX_new", "BCryptGenerateSymmetricKey") \
  X(DerivePasswordKey, "argon2_ctx", "argon2_ctx")               \
  X(DeriveFileKey, "EVP_KDF_derive", "EVP_KDF_derive")           \
  X(SealHeader, "EVP_MAC_final", "EVP_MAC_final")                \
  X(CreateHash, "EVP_DigestInit_ex", "BCryptCreateHash")         \
  X(HashData, "EVP_DigestUpdate", "BCryptHashData")              \
  X(FinishHash, "EVP_DigestFinal_ex", "BCryptFinishHash")        \
  X(CheckFolderWritable, "faccessat", "DeleteFile")              \
  X(CheckWipeTarget, "lstat", "SetFileAttributes")               \
  X(WipeHardLinked, "lstat", "CreateFile")                       \
  X(MakeWritable, "fchmodat", "SetFileAttributes")               \
  X(OpenForWiping, "open", "CreateFile")                         \
  X(AllocateWipeBuffer, "mmap", "VirtualAlloc")                  \
  X(Overwrite, "pwrite", "WriteFile")                            \
  X(SyncOverwrite, "fdatasync", "FlushFileBuffers")              \
  X(Truncate, "ftruncate", "SetEndOfFile")                       \
  X(Delete, "unlinkat", "DeleteFile")                            \
  X(Close, "close", "CloseHandle")                               \
  X(RemoveFolder, "rmdir", "RemoveDirectory")                    \
  X(ReadFolder, "opendir", "FindFirstFile")                      \
  X(StartThread, "pthread_create", "CreateThread")               \
  X(OpenWithDesktop, "org.freedesktop.FileManager1", "ShellExecuteEx")

enum class FailureSite : std::uint8_t {
#define LOCKWREN_FAILURE_SITE_ENUM(site, call, shown) site,
  LOCKWREN_FAILURE_SITES(LOCKWREN_FAILURE_SITE_ENUM)
#undef LOCKWREN_FAILURE_SITE_ENUM
};

struct FailureSiteNames {
  const char* linuxCall;  // "open", "pread", "fdatasync", "linkat", ...
  const char* shownName;  // "CreateFile", "MapViewOfFile", ...
};
const FailureSiteNames& NamesOf(FailureSite site);

struct FailureReport {
  std::error_code code;
  std::string text;       // the system's text; empty when it has none
  std::string function;   // the name shown in the window: "CreateFile", "BCryptDecrypt", ...
  std::string linuxCall;  // the call that failed: "open", "EVP_DecryptFinal_ex", ...
  FailureSite site = FailureSite::OpenSource;
};

// Called on the thread that reports; returns when the user has seen it.
using FailurePresenter = std::function<void(const FailureReport&)>;

FailureReport MakeFailureReport(std::error_code code, FailureSite site);

// Hands the report to the presenter, if there is one. A code without a known
// text is reported all the same: its number still tells the user something.
void ReportFailure(const FailurePresenter& presenter, std::error_code code, FailureSite site);
