// SPDX-License-Identifier: GPL-3.0-or-later
// The crypt worker in format 2, on disk: files come back with their exact
// names (where the .lwx still has the name they map to), times and modes;
// the output of two threads is byte for byte what one thread seals; a
// wrong password or a hostile header fails before anything is written; one
// Argon2id serves a whole operation; and every rule of format 1's targets
// holds.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "engine_test_support.h"
#include "lwx2_test_support.h"
#include "platform/fault_injection.h"

using namespace testing_support;

namespace {

using lwx2_test::Bytes;
using lwx2_test::kDamaged;
using lwx2_test::kHeaderFails;
using lwx2_test::kSmallCost;

const std::vector<Message> kFinished = {{WorkerKind::Crypt, WorkerEventKind::Finished, 0}};
const std::vector<Message> kFailed = {{WorkerKind::Crypt, WorkerEventKind::Failed, 0}};
constexpr std::int64_t kOldTime = 1234567890123456789;

class Format2WorkerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_umask = umask(022);
  }
  void TearDown() override {
    umask(m_umask);
    EngineTest::TearDown();
  }

  // Opens the operation with password and sets it to write format 2 cheaply.
  void OpenFormat2(const std::u16string& password = u"pw") {
    ASSERT_TRUE(OpenWithPassword(password));
    m_operation.Context().writeFormat = 2;
    m_operation.Context().kdfCost = kSmallCost;
  }

  // A plain file with an old modification time and the mode given.
  Bytes MakeFile(const std::string& name, std::size_t size, unsigned mode = 0640) {
    const Bytes bytes = RandomBytes(size, static_cast<unsigned>(size) + 3);
    WriteBytes(Path(name), bytes);
    const timespec times[2] = {{0, UTIME_OMIT}, {kOldTime / 1000000000, kOldTime % 1000000000}};
    EXPECT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
    EXPECT_EQ(chmod(Path(name).c_str(), mode), 0);
    return bytes;
  }

  struct stat Stat(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(stat(Path(name).c_str(), &info), 0) << name;
    return info;
  }

  void ResetMessages() {
    m_target.messages.clear();
    m_reports.clear();
  }

  const lwx2::KeyRing& Ring() const { return *Context().format2Keys; }

  mode_t m_umask = 022;
};

std::int64_t ModifiedNs(const struct stat& info) {
  return info.st_mtim.tv_sec * std::int64_t{1000000000} + info.st_mtim.tv_nsec;
}

TEST_F(Format2WorkerTest, FilesOfEverySizeComeBackWithTheirNamesTimesAndModes) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
        std::size_t{4 * 65536}, std::size_t{4 * 65536 + 1}, std::size_t{9 * 65536 + 5}}) {
    SCOPED_TRACE(size);
    OpenFormat2();
    const Bytes plain = MakeFile("id_ed25519", size, 0604);
    Encrypt("id_ed25519", "id_ed25519.lwx");
    ASSERT_EQ(m_target.Milestones(), kFinished);
    EXPECT_EQ(Stat("id_ed25519.lwx").st_mode & 0777, 0604u) << "as cp gives a copy";
    std::filesystem::remove(Path("id_ed25519"));

    // Front ends give the name derived from the .lwx name, as for format 1.
    ResetMessages();
    Decrypt("id_ed25519.lwx", "id.ed25519");
    ASSERT_EQ(m_target.Milestones(), kFinished);
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"id_ed25519", "id_ed25519.lwx"}));
    EXPECT_EQ(ReadBytes(Path("id_ed25519")), plain);
    EXPECT_EQ(ModifiedNs(Stat("id_ed25519")), kOldTime);
    EXPECT_EQ(Stat("id_ed25519").st_mode & 0777, 0604u);
    std::filesystem::remove(Path("id_ed25519"));
    std::filesystem::remove(Path("id_ed25519.lwx"));
    ResetMessages();
  }
}

TEST_F(Format2WorkerTest, TheModeIsMaskedByTheUmask) {
  OpenFormat2();
  MakeFile("notes", 10, 0666);
  Encrypt("notes", "notes.lwx");
  std::filesystem::remove(Path("notes"));
  umask(077);
  Decrypt("notes.lwx", "notes");
  ASSERT_EQ(m_target.Milestones(), (std::vector<Message>{kFinished[0], kFinished[0]}));
  EXPECT_EQ(Stat("notes").st_mode & 0777, 0600u);
}

TEST_F(Format2WorkerTest, ARenamedFileTakesTheNameOfItsLwxAndAGivenTargetIsKept) {
  OpenFormat2();
  const Bytes plain = MakeFile("my_notes", 100);
  Encrypt("my_notes", "my_notes.lwx");
  std::filesystem::rename(Path("my_notes.lwx"), Path("letter_txt.lwx"));
  Decrypt("letter_txt.lwx", "letter.txt");
  EXPECT_EQ(ReadBytes(Path("letter.txt")), plain);
  EXPECT_FALSE(std::filesystem::exists(Path("my.notes")));

  // A name the user gave is kept, even where the stored one would fit.
  std::filesystem::rename(Path("letter_txt.lwx"), Path("my_notes.lwx"));
  m_record.bTargetNamedByUser = true;
  Decrypt("my_notes.lwx", "chosen");
  m_record.bTargetNamedByUser = false;
  EXPECT_EQ(ReadBytes(Path("chosen")), plain);
  EXPECT_EQ(FolderEntries(m_folder),
            (std::vector<std::string>{"chosen", "letter.txt", "my_notes", "my_notes.lwx"}));
}

TEST_F(Format2WorkerTest, AnExistingFileOfTheExactNameIsNeverOverwritten) {
  OpenFormat2();
  MakeFile("id_rsa", 100);
  Encrypt("id_rsa", "id_rsa.lwx");
  WriteBytes(Path("id_rsa"), {'k', 'e', 'e', 'p'});
  ResetMessages();
  Decrypt("id_rsa.lwx", "id.rsa");
  EXPECT_EQ(m_target.Milestones(), kFailed);
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EEXIST));
  EXPECT_EQ(m_reports[0].function, "CreateFile");
  EXPECT_EQ(ReadBytes(Path("id_rsa")), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::exists(Path("id.rsa")));
}

TEST_F(Format2WorkerTest, AWrongPasswordFailsAtTheHeaderAndWritesNothing) {
  OpenFormat2(u"right");
  MakeFile("secret.txt", 300000);
  Encrypt("secret.txt", "secret_txt.lwx");
  std::filesystem::remove(Path("secret.txt"));
  OpenFormat2(u"wrong");
  ResetMessages();
  Decrypt("secret_txt.lwx", "secret.txt");
  EXPECT_EQ(m_target.Milestones(), kFailed);
  EXPECT_TRUE(m_target.Percentages().empty()) << "nothing was opened";
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, kHeaderFails);
  EXPECT_EQ(m_reports[0].function, "BCryptDecrypt");
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"secret_txt.lwx"}));
}

TEST_F(Format2WorkerTest, AHostileCostIsRefusedBeforeAnyDerivation) {
  OpenFormat2();
  MakeFile("a", 10);
  Encrypt("a", "a.lwx");
  Bytes file = ReadBytes(Path("a.lwx"));
  // 1 TiB of memory.
  file[10] = 0, file[11] = 0, file[12] = 0, file[13] = 0x40;
  WriteBytes(Path("a.lwx"), file);
  std::filesystem::remove(Path("a"));
  OpenFormat2();
  ResetMessages();
  Decrypt("a.lwx", "a");
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, platform::StatusError(platform::kStatusKdfCostRefused));
  EXPECT_EQ(m_reports[0].text, "The file asks for more memory than Lockwren allows");
  EXPECT_EQ(Ring().Derivations(), 0);
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"a.lwx"}));
}

TEST_F(Format2WorkerTest, OneArgon2idServesAWholeOperation) {
  OpenFormat2();
  for (const char* name : {"a", "b", "c", "d"}) {
    MakeFile(name, 1000);
    Encrypt(name, std::string(name) + ".lwx");
  }
  EXPECT_EQ(Ring().Derivations(), 1);
  std::set<Bytes> salts, nonces;
  for (const char* name : {"a", "b", "c", "d"}) {
    const Bytes file = ReadBytes(Path(std::string(name) + ".lwx"));
    salts.insert(Bytes(file.begin() + 22, file.begin() + 38));
    nonces.insert(Bytes(file.begin() + 38, file.begin() + 54));
  }
  EXPECT_EQ(salts.size(), 1u);
  EXPECT_EQ(nonces.size(), 4u) << "each file has keys of its own";

  // Another operation, another salt.
  OpenFormat2();
  MakeFile("e", 1000);
  Encrypt("e", "e.lwx");

  OpenFormat2();
  ResetMessages();
  for (const char* name : {"a", "b", "e", "c", "d"}) {
    std::filesystem::remove(Path(name));
    Decrypt(std::string(name) + ".lwx", name);
  }
  EXPECT_EQ(m_target.Milestones(), std::vector<Message>(5, kFinished[0]));
  EXPECT_EQ(Ring().Derivations(), 2) << "once for each salt";
}

TEST_F(Format2WorkerTest, TwoThreadsWriteWhatOneThreadSeals) {
  OpenFormat2();
  const Bytes plain = MakeFile("big.bin", 23 * 65536 + 77);
  Encrypt("big.bin", "big_bin.lwx");
  ASSERT_EQ(m_target.Milestones(), kFinished);
  const Bytes written = ReadBytes(Path("big_bin.lwx"));

  // The same header, record and plain text, sealed chunk by chunk in memory.
  lwx2::Header header;
  ASSERT_FALSE(lwx2::ReadBufferHeader(written, &header));
  const Bytes ikm = lwx2_test::Ikm("pw", header.salt, header.cost);
  Bytes file;
  ASSERT_FALSE(lwx2::SealBuffer(ikm, header, {"big.bin", kOldTime, 0640}, plain, &file));
  EXPECT_TRUE(file == written) << "sizes " << file.size() << " and " << written.size();

  std::filesystem::remove(Path("big.bin"));
  Decrypt("big_bin.lwx", "big.bin");
  EXPECT_EQ(ReadBytes(Path("big.bin")), plain);
}

TEST_F(Format2WorkerTest, VerifyingChecksEveryChunkAndWritesNothing) {
  OpenFormat2();
  MakeFile("v", 9 * 65536);
  Encrypt("v", "v.lwx");
  std::filesystem::remove(Path("v"));
  const Bytes good = ReadBytes(Path("v.lwx"));
  ResetMessages();
  Verify("v.lwx");
  EXPECT_EQ(m_target.Milestones(), kFinished);
  ASSERT_FALSE(m_target.Percentages().empty());
  EXPECT_EQ(m_target.Percentages().back(), 100);
  for (const std::size_t at : {std::size_t{200}, good.size() / 2, good.size() - 1}) {
    SCOPED_TRACE(at);
    Bytes damaged = good;
    damaged[at] ^= 0x20;
    WriteBytes(Path("v.lwx"), damaged);
    ResetMessages();
    Verify("v.lwx");
    EXPECT_EQ(m_target.Milestones(), kFailed);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, kDamaged);
    EXPECT_EQ(m_reports[0].text, "The file is damaged or cut short");
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"v.lwx"}));
  }
}

TEST_F(Format2WorkerTest, DamageOrACutLeavesNoTargetAndNoPart) {
  OpenFormat2();
  MakeFile("d", 10 * 65536 + 3);
  Encrypt("d", "d.lwx");
  std::filesystem::remove(Path("d"));
  const Bytes good = ReadBytes(Path("d.lwx"));
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"a flipped byte in the seventh chunk",
       [&] {
         Bytes b = good;
         b[b.size() - 4 * lwx2::kSealedChunkSize] ^= 1;
         return b;
       }()},
      {"cut at a chunk boundary", Bytes(good.begin(), good.end() - 19)},
      {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    WriteBytes(Path("d.lwx"), bytes);
    ResetMessages();
    Decrypt("d.lwx", "d");
    EXPECT_EQ(m_target.Milestones(), kFailed);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, kDamaged);
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"d.lwx"}));
  }
}

TEST_F(Format2WorkerTest, ACancelInTheMiddleLeavesNothing) {
  OpenFormat2();
  MakeFile("c", 40 * 65536);
  m_target.onMessage = [this](const Message& message) {
    if (message.kind == WorkerEventKind::Progress) m_operation.Cancel();
  };
  Encrypt("c", "c.lwx");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Cancelled, 0}}));
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"c"}));
}

// One batch: the crew's second thread stays idle, so the worker's own
// thread reports progress after reading and before its last look at the
// source. (With several batches the second thread may take them all under
// load, and the first progress then comes after that look.)
TEST_F(Format2WorkerTest, ASourceThatChangesWhileItIsReadFails) {
  OpenFormat2();
  MakeFile("s", 3 * 65536);
  m_target.onMessage = [this, done = false](const Message& message) mutable {
    if (message.kind != WorkerEventKind::Progress || done) return;
    done = true;
    const int fd = open(Path("s").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_EQ(write(fd, "more", 4), 4);
    close(fd);
  };
  Encrypt("s", "s.lwx");
  EXPECT_EQ(m_target.Milestones(), kFailed);
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, platform::StatusError(platform::kStatusFileChangedWhileEncrypting));
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"s"}));
}

TEST_F(Format2WorkerTest, AFailingDiskLeavesNothing) {
  OpenFormat2();
  MakeFile("w", 3 << 20);
  for (const platform::Fault fault :
       {platform::Fault{.site = platform::FaultSite::Write, .error = ENOSPC, .afterBytes = 1 << 20},
        platform::Fault{.site = platform::FaultSite::Read, .error = EIO, .afterBytes = 2 << 20},
        platform::Fault{.site = platform::FaultSite::SyncFile, .error = EIO}}) {
    SCOPED_TRACE(static_cast<int>(fault.site));
    platform::ScopedFaults faults({fault});
    ResetMessages();
    Encrypt("w", "w.lwx");
    EXPECT_EQ(m_target.Milestones(), kFailed);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, Errno(fault.error));
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"w"}));
  }
}

TEST_F(Format2WorkerTest, WithoutUnnamedFilesAHiddenFileServesAndGoesAfterDamage) {
  OpenFormat2();
  const Bytes plain = MakeFile("h", 12 * 65536);
  Encrypt("h", "h.lwx");
  std::filesystem::remove(Path("h"));
  platform::ScopedFaults noUnnamedFiles(
      {platform::Fault{.site = platform::FaultSite::UnnamedFile, .error = EOPNOTSUPP}});
  ResetMessages();
  Decrypt("h.lwx", "h");
  ASSERT_EQ(m_target.Milestones(), kFinished);
  EXPECT_EQ(ReadBytes(Path("h")), plain);
  EXPECT_EQ(ModifiedNs(Stat("h")), kOldTime);
  std::filesystem::remove(Path("h"));

  // Damage in chunk 9: the hidden file had chunks that passed written to it, and it goes.
  Bytes damaged = ReadBytes(Path("h.lwx"));
  damaged[damaged.size() - 3 * lwx2::kSealedChunkSize] ^= 1;
  WriteBytes(Path("h.lwx"), damaged);
  ResetMessages();
  Decrypt("h.lwx", "h");
  EXPECT_EQ(m_target.Milestones(), kFailed);
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"h.lwx"}));
  EXPECT_TRUE(HiddenParts(m_folder).empty());
}

TEST_F(Format2WorkerTest, FormatOneStaysTheDefaultAndBothAreRead) {
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  EXPECT_EQ(Context().writeFormat, 1);
  const Bytes plain = MakeFile("one", 70000);
  Encrypt("one", "one.lwx");
  const Bytes file = ReadBytes(Path("one.lwx"));
  EXPECT_EQ(file.size(), plain.size() + 36) << "format 1's layout: no header";
  EXPECT_FALSE(lwx2::HasMagic(file));
  // Encrypting in format 1 needs no password beyond its key: it is gone.
  lwx2::Header header;
  header.cost = kSmallCost;
  lwx2::FileKeys keys;
  FailureSite function{};
  EXPECT_EQ(m_operation.Context().format2Keys->KeysForReading(header, &keys, &function),
            platform::StatusError(platform::kStatusInvalidParameter));

  OpenFormat2();
  MakeFile("two", 70000);
  Encrypt("two", "two.lwx");
  std::filesystem::remove(Path("one"));
  std::filesystem::remove(Path("two"));
  ResetMessages();
  Decrypt("one.lwx", "one");
  Decrypt("two.lwx", "two");
  EXPECT_EQ(m_target.Milestones(), (std::vector<Message>{kFinished[0], kFinished[0]}));
  EXPECT_EQ(ReadBytes(Path("one")), plain);
}

}  // namespace
