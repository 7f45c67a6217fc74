// SPDX-License-Identifier: GPL-3.0-or-later
// A failing disk, a full one and short transfers, injected into the file
// layer: every operation fails with the failing call's name and code (or
// copes, for short transfers), never reports a file as safe that was not
// synced, and leaves no output, partial or whole, and the source untouched.

#include "platform/fault_injection.h"

#include <openssl/sha.h>

#include "engine/hash_worker.h"
#include "engine_test_support.h"

using namespace testing_support;
using platform::Fault;
using platform::FaultSite;

namespace {

enum class Run { Encrypt, Decrypt, Hash, Wipe };

struct FaultCase {
  const char* name;
  Run run;
  bool withoutUnnamedFiles;  // the hidden-file path
  Fault fault;
  // Empty code: the operation finishes, with the right result.
  std::error_code code;
  const char* function;
  int passes = 3;  // wiping
};

void PrintTo(const FaultCase& test, std::ostream* out) { *out << test.name; }

constexpr std::size_t kSourceSize = (3 << 20) + 4321;
constexpr std::int64_t kMiB = 1 << 20;

class FaultTest : public EngineTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(OpenWithPassword(u"pw"));
    // The source and its encrypted form are made once for the suite (before
    // any fault) and laid out afresh for every case. Only a decryption needs
    // the real encrypted form; beside the others it is a bystander of its
    // size, which saves encrypting 3 MiB for each case run on its own.
    const bool decrypting = GetParam().run == Run::Decrypt;
    if (Original().empty()) Original() = RandomBytes(kSourceSize);
    WriteBytes(Path("source"), Original());
    if (decrypting && Encrypted().empty()) {
      Encrypt("source", "source.lwx");
      Encrypted() = ReadBytes(Path("source.lwx"));
      m_target.messages.clear();
    }
    m_original = Original();
    m_encrypted = decrypting ? Encrypted() : RandomBytes(kSourceSize + 36, 2);
    WriteBytes(Path("source.lwx"), m_encrypted);
    ASSERT_EQ(m_encrypted.size(), kSourceSize + 36);
    ASSERT_TRUE(m_reports.empty());
  }

  static std::vector<std::uint8_t>& Original() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
  }
  static std::vector<std::uint8_t>& Encrypted() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
  }

  std::vector<std::uint8_t> m_original, m_encrypted;
};

TEST_P(FaultTest, FailsWithTheCallsNameAndLeavesNothing) {
  const FaultCase& test = GetParam();
  std::vector<Fault> faults = {test.fault};
  if (test.withoutUnnamedFiles)
    faults.push_back(Fault{.site = FaultSite::UnnamedFile, .error = EOPNOTSUPP});
  std::string input = "source";
  std::vector<std::string> before = {"source", "source.lwx"};
  WorkerKind kind = WorkerKind::Crypt;
  {
    platform::ScopedFaults injected(faults);
    switch (test.run) {
      case Run::Encrypt:
        std::filesystem::remove(Path("source.lwx"));
        before = {"source"};
        Encrypt("source", "source.lwx");
        break;
      case Run::Decrypt:
        std::filesystem::remove(Path("source"));
        before = {"source.lwx"};
        input = "source.lwx";
        Decrypt("source.lwx", "source");
        break;
      case Run::Hash:
        kind = WorkerKind::Hash;
        CloseCipherContext();
        ASSERT_TRUE(OpenForHashing());
        Hash("source");
        break;
      case Run::Wipe:
        kind = WorkerKind::Wipe;
        Wipe("source", test.passes);
        break;
    }
  }
  const WorkerKind message = kind;
  const WorkerEventKind failed = WorkerEventKind::Failed;
  const WorkerEventKind finished = WorkerEventKind::Finished;
  ASSERT_FALSE(m_target.messages.empty());
  const Message last = m_target.messages.back();

  if (test.code) {
    EXPECT_EQ(last, (Message{message, failed, 0}));
    ASSERT_EQ(m_reports.size(), 1u) << "reported once";
    EXPECT_EQ(m_reports[0].code, test.code);
    EXPECT_EQ(m_reports[0].function, test.function);
    if (test.run != Run::Wipe) {
      EXPECT_EQ(FolderEntries(m_folder), before);
      EXPECT_EQ(ReadBytes(Path(input)), input == "source" ? m_original : m_encrypted);
    } else if (std::string_view(test.function) == "SetEndOfFile") {
      // Overwritten as asked; only the truncation did not reach the disk.
      EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source.lwx"}));
    } else {
      // A pass that could not write or sync: nothing is deleted that was
      // not overwritten, and what was overwritten stays so.
      EXPECT_EQ(FolderEntries(m_folder), before);
      const auto kept = ReadBytes(Path("source"));
      ASSERT_EQ(kept.size(), m_original.size());
      EXPECT_EQ(kept[0], 0x00);
      EXPECT_EQ(kept.back(), test.fault.afterBytes > 0 ? m_original.back() : 0x00);
    }
    return;
  }
  EXPECT_EQ(last, (Message{message, finished, 0}));
  EXPECT_TRUE(m_reports.empty()) << m_reports[0].function;
  EXPECT_TRUE(HiddenParts(m_folder).empty());
  switch (test.run) {
    case Run::Encrypt:
      std::filesystem::rename(Path("source"), Path("original"));
      Decrypt("source.lwx", "source");
      EXPECT_EQ(ReadBytes(Path("source")), m_original);
      break;
    case Run::Decrypt:
      EXPECT_EQ(ReadBytes(Path("source")), m_original);
      break;
    case Run::Hash: {
      std::uint8_t digest[SHA256_DIGEST_LENGTH];
      SHA256(m_original.data(), m_original.size(), digest);
      EXPECT_EQ(m_target.hashText, DigestToText(digest, sizeof digest));
      break;
    }
    case Run::Wipe:
      EXPECT_FALSE(std::filesystem::exists(Path("source")));
      break;
  }
}

Fault Failing(FaultSite site, int error, std::int64_t after = 0) {
  return Fault{.site = site, .error = error, .afterBytes = after};
}

Fault Short(FaultSite site, std::size_t shortTo) {
  return Fault{.site = site, .error = 0, .shortTo = shortTo};
}

const std::error_code kNone;

INSTANTIATE_TEST_SUITE_P(
    Table, FaultTest,
    ::testing::Values(
        FaultCase{"EncryptDiskFull", Run::Encrypt, false, Failing(FaultSite::Write, ENOSPC, kMiB),
                  Errno(ENOSPC), "WriteFile"},
        FaultCase{"EncryptWriteError", Run::Encrypt, false, Failing(FaultSite::Write, EIO),
                  Errno(EIO), "WriteFile"},
        FaultCase{"EncryptReadError", Run::Encrypt, false, Failing(FaultSite::Read, EIO, kMiB),
                  Errno(EIO), "MapViewOfFile"},
        FaultCase{"EncryptShortReads", Run::Encrypt, false, Short(FaultSite::Read, 4097), kNone,
                  nullptr},
        FaultCase{"EncryptShortWrites", Run::Encrypt, false, Short(FaultSite::Write, 1000), kNone,
                  nullptr},
        FaultCase{"EncryptSyncFails", Run::Encrypt, false, Failing(FaultSite::SyncFile, EIO),
                  Errno(EIO), "FlushFileBuffers"},
        FaultCase{"EncryptFolderSyncFails", Run::Encrypt, false,
                  Failing(FaultSite::SyncFolder, EIO), Errno(EIO), "FlushFileBuffers"},
        FaultCase{"HiddenEncryptDiskFull", Run::Encrypt, true,
                  Failing(FaultSite::Write, ENOSPC, 2 * kMiB), Errno(ENOSPC), "WriteFile"},
        FaultCase{"HiddenEncryptFolderSyncFails", Run::Encrypt, true,
                  Failing(FaultSite::SyncFolder, EIO), Errno(EIO), "FlushFileBuffers"},
        FaultCase{"DecryptDiskFull", Run::Decrypt, false, Failing(FaultSite::Write, ENOSPC, kMiB),
                  Errno(ENOSPC), "WriteFile"},
        FaultCase{"DecryptReadError", Run::Decrypt, false, Failing(FaultSite::Read, EIO, 2 * kMiB),
                  Errno(EIO), "MapViewOfFile"},
        FaultCase{"DecryptSyncFails", Run::Decrypt, false, Failing(FaultSite::SyncFile, EIO),
                  Errno(EIO), "FlushFileBuffers"},
        FaultCase{"HiddenDecryptShortReads", Run::Decrypt, true, Short(FaultSite::Read, 777), kNone,
                  nullptr},
        FaultCase{"HiddenDecryptReadErrorInTheSecondPass", Run::Decrypt, true,
                  Failing(FaultSite::Read, EIO, kSourceSize + kMiB), Errno(EIO), "MapViewOfFile"},
        FaultCase{"HiddenDecryptSyncFails", Run::Decrypt, true, Failing(FaultSite::SyncFile, EIO),
                  Errno(EIO), "FlushFileBuffers"},
        FaultCase{"HiddenDecryptFolderSyncFails", Run::Decrypt, true,
                  Failing(FaultSite::SyncFolder, EIO), Errno(EIO), "FlushFileBuffers"},
        FaultCase{"HashReadError", Run::Hash, false, Failing(FaultSite::Read, EIO, kMiB),
                  Errno(EIO), "MapViewOfFile"},
        FaultCase{"HashShortReads", Run::Hash, false, Short(FaultSite::Read, 4093), kNone, nullptr},
        // Once: the sync of the first pass; the one after truncating goes well.
        FaultCase{"WipeSyncFails", Run::Wipe, false,
                  Fault{.site = FaultSite::SyncFile, .error = EIO, .times = 1}, Errno(EIO),
                  "FlushFileBuffers"},
        FaultCase{"WipeTruncationNotSynced", Run::Wipe, false,
                  Fault{.site = FaultSite::SyncFile, .error = EIO}, Errno(EIO), "SetEndOfFile", 0},
        FaultCase{"WipeWriteError", Run::Wipe, false, Failing(FaultSite::Write, EIO, kMiB),
                  Errno(EIO), "WriteFile"},
        FaultCase{"WipeDiskFull", Run::Wipe, false, Failing(FaultSite::Write, ENOSPC, 2 * kMiB),
                  Errno(ENOSPC), "WriteFile"},
        FaultCase{"WipeShortWrites", Run::Wipe, false, Short(FaultSite::Write, 3000), kNone,
                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
