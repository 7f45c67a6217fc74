// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files, wrong passwords and bad input: each ends with one failure
// report, leaves no output behind, and never touches the source.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "engine/lwx_stream.h"
#include "engine_test_support.h"
#include "platform/error.h"

using namespace testing_support;

namespace {

struct Damage {
  const char* name;
  std::size_t plainSize;
  // Where to flip a byte, counted from the start (>= 0) or the end (< 0).
  std::int64_t offset;
};

class TamperTest : public EngineTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(TamperTest, DamageAnywhereFailsAuthenticationAndLeavesNothing) {
  const Damage& damage = GetParam();
  WriteBytes(Path("plain"), RandomBytes(damage.plainSize));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("plain", "file.lwx");
  auto encrypted = ReadBytes(Path("file.lwx"));
  const std::int64_t at = damage.offset >= 0
                              ? damage.offset
                              : static_cast<std::int64_t>(encrypted.size()) + damage.offset;
  encrypted[static_cast<std::size_t>(at)] ^= 0x01;
  WriteBytes(Path("file.lwx"), encrypted);
  std::filesystem::remove(Path("plain"));
  const auto before = FolderEntries(m_folder);

  m_target.messages.clear();
  Decrypt("file.lwx", "plain");

  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, kTagMismatch);
  EXPECT_EQ(m_reports[0].function, "BCryptDecrypt");
  EXPECT_EQ(FolderEntries(m_folder), before) << "no plain file, no temporary file";
  EXPECT_EQ(ReadBytes(Path("file.lwx")), encrypted);
}

// Single block: 1000 bytes, trailer 20. Two blocks: 65537 bytes, trailer 36.
// Five blocks: 300000 bytes (65536 x 4 + 37856), trailer 36.
INSTANTIATE_TEST_SUITE_P(
    Regions, TamperTest,
    ::testing::Values(Damage{"SingleCiphertext", 1000, 500}, Damage{"SingleNoncePrefix", 1000, -20},
                      Damage{"SingleFinalTag", 1000, -1}, Damage{"TwoBlockZero", 65537, 10},
                      Damage{"TwoLastBlock", 65537, 65536}, Damage{"TwoNoncePrefix", 65537, -36},
                      Damage{"TwoFinalTag", 65537, -17}, Damage{"TwoFirstTag", 65537, -1},
                      Damage{"ManyBlockZero", 300000, 0}, Damage{"ManyMiddleBlock", 300000, 150000},
                      Damage{"ManyLastBlock", 300000, 299999},
                      Damage{"ManyNoncePrefix", 300000, -33}, Damage{"ManyFinalTag", 300000, -32},
                      Damage{"ManyFirstTag", 300000, -16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, WrongPasswordFailsAtTheFirstBlockAndLeavesNothing) {
  WriteBytes(Path("plain"), RandomBytes(300000));
  ASSERT_TRUE(OpenWithPassword(u"right"));
  Encrypt("plain", "file.lwx");
  CloseCipherContext();
  ASSERT_TRUE(OpenWithPassword(u"wrong"));
  m_target.messages.clear();
  Decrypt("file.lwx", "restored");
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}))
      << "no progress: block 0 already fails";
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, kTagMismatch);
  EXPECT_EQ(m_reports[0].function, "BCryptDecrypt");
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"file.lwx", "plain"}));
}

TEST_F(EngineTest, TruncatedEncryptedFilesFail) {
  WriteBytes(Path("plain"), RandomBytes(200000));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("plain", "file.lwx");
  const auto whole = ReadBytes(Path("file.lwx"));
  struct Cut {
    std::size_t keep;
    const char* function;
  };
  // 65557 to 65572 bytes and fewer than 20 are sizes no writer makes; 20
  // bytes open only as an empty file.
  for (const Cut cut :
       {Cut{whole.size() - 1, "BCryptDecrypt"}, Cut{65573, "BCryptDecrypt"},
        Cut{65572, "CreateFileMapping"}, Cut{65560, "CreateFileMapping"},
        Cut{65557, "CreateFileMapping"}, Cut{65556, "BCryptDecrypt"}, Cut{21, "BCryptDecrypt"},
        Cut{20, "BCryptDecrypt"}, Cut{19, "CreateFileMapping"}, Cut{7, "CreateFileMapping"}}) {
    SCOPED_TRACE(cut.keep);
    WriteBytes(Path("cut.lwx"), std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut.keep));
    m_reports.clear();
    m_target.messages.clear();
    Decrypt("cut.lwx", "restored");
    EXPECT_EQ(m_target.Milestones(),
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].function, cut.function);
    EXPECT_FALSE(std::filesystem::exists(Path("restored")));
  }
}

struct BadInput {
  const char* name;
  std::int32_t operation;
  std::function<void(const std::filesystem::path& folder)> prepare;
  std::error_code code;
  const char* function;
};

class BadInputTest : public EngineTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, FailsWithOneReportAndLosesNothing) {
  const BadInput& input = GetParam();
  input.prepare(m_folder);
  const auto before = FolderEntries(m_folder);
  // Files as they were: the size, and the bytes of those small enough to read.
  const auto snapshot = [&] {
    std::vector<std::pair<std::uintmax_t, std::vector<std::uint8_t>>> files;
    for (const auto& name : FolderEntries(m_folder)) {
      if (!std::filesystem::is_regular_file(Path(name))) continue;
      const auto size = std::filesystem::file_size(Path(name));
      files.emplace_back(size,
                         size < (1 << 20) ? ReadBytes(Path(name)) : std::vector<std::uint8_t>{});
    }
    return files;
  };
  const auto contents = snapshot();
  ASSERT_TRUE(OpenWithPassword(u"pw"));

  m_record.nOperation = input.operation;
  m_record.strSource = Path("source");
  m_record.strTarget = Path("target");
  m_operation.RunWorker(WorkerKind::Crypt, &m_record);

  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, input.code);
  EXPECT_EQ(m_reports[0].function, input.function);
  EXPECT_FALSE(m_reports[0].text.empty());
  EXPECT_EQ(FolderEntries(m_folder), before);
  EXPECT_EQ(snapshot(), contents);
}

void WriteFile(const std::filesystem::path& path, std::size_t size) {
  WriteBytes(path, RandomBytes(size));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInput{"MissingFile", OPERATION_ENCRYPT, [](auto&) {}, Errno(ENOENT), "CreateFile"},
        BadInput{"Folder", OPERATION_ENCRYPT,
                 [](auto& f) { std::filesystem::create_directory(f / "source"); }, Errno(EISDIR),
                 "CreateFile"},
        BadInput{"ExistingTarget", OPERATION_ENCRYPT,
                 [](auto& f) {
                   WriteFile(f / "source", 100);
                   WriteFile(f / "target", 7);
                 },
                 Errno(EEXIST), "CreateFile"},
        BadInput{"ExistingFolderAsTarget", OPERATION_ENCRYPT,
                 [](auto& f) {
                   WriteFile(f / "source", 100);
                   std::filesystem::create_directory(f / "target");
                 },
                 Errno(EEXIST), "CreateFile"},
        BadInput{"TooLargeForOneStream", OPERATION_ENCRYPT,
                 [](auto& f) {  // sparse: takes no room on disk
                   WriteFile(f / "source", 0);
                   std::filesystem::resize_file(f / "source", lwx::kLargestPlainFile + 1);
                 },
                 Errno(EFBIG), "CreateFileMapping"},
        BadInput{"DecryptEmpty", OPERATION_DECRYPT, [](auto& f) { WriteFile(f / "source", 0); },
                 Errno(EINVAL), "CreateFileMapping"},
        BadInput{"DecryptNineteenBytes", OPERATION_DECRYPT,
                 [](auto& f) { WriteFile(f / "source", 19); }, Errno(EINVAL), "CreateFileMapping"},
        // Twenty bytes are an empty file only when the tag of the empty message matches.
        BadInput{"DecryptTwentyBytes", OPERATION_DECRYPT,
                 [](auto& f) { WriteFile(f / "source", 20); },
                 platform::StatusError(platform::kStatusAuthTagMismatch), "BCryptDecrypt"},
        // One block and a trailer with bytes after it: no writer makes this size.
        BadInput{"DecryptOneBlockWithBytesAppended", OPERATION_DECRYPT,
                 [](auto& f) { WriteFile(f / "source", 65560); }, Errno(EINVAL),
                 "CreateFileMapping"},
        BadInput{"DecryptGarbage", OPERATION_DECRYPT,
                 [](auto& f) { WriteFile(f / "source", 5000); },
                 platform::StatusError(platform::kStatusAuthTagMismatch), "BCryptDecrypt"},
        BadInput{"DecryptOntoExisting", OPERATION_DECRYPT,
                 [](auto& f) {
                   WriteFile(f / "source", 5000);
                   WriteFile(f / "target", 3);
                 },
                 Errno(EEXIST), "CreateFile"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, UnreadableSourceIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  WriteBytes(Path("source"), RandomBytes(10));
  std::filesystem::permissions(Path("source"), std::filesystem::perms::none);
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("source", "target");
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EACCES));
  EXPECT_EQ(m_reports[0].function, "CreateFile");
}

// The file size limit stands in for a full disk: writing the target fails
// part of the way, and neither the target nor a temporary file stays.
TEST_F(EngineTest, WriteFailureOfTheTargetLeavesNothing) {
  WriteBytes(Path("source"), RandomBytes(3 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &limited);
  Encrypt("source", "target");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EFBIG));
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));
}

TEST_F(EngineTest, TargetThatAppearsWhileWorkingIsNeverReplaced) {
  WriteBytes(Path("source"), RandomBytes(300000));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Progress && !std::filesystem::exists(Path("target")))
      WriteBytes(Path("target"), {1, 2, 3});
  };
  Encrypt("source", "target");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EEXIST));
  EXPECT_EQ(m_reports[0].function, "CreateFile");
  EXPECT_EQ(ReadBytes(Path("target")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source", "target"}));
}

TEST_F(EngineTest, CancelBeforeTheFirstBlockAndInTheMiddle) {
  WriteBytes(Path("source"), RandomBytes(1 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  m_operation.Cancel();
  Encrypt("source", "target");
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Cancelled, 0}}));
  EXPECT_FALSE(Context().hKey.IsOpen()) << "the worker closes the context when cancelled";
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));

  ASSERT_TRUE(OpenWithPassword(u"pw"));
  m_operation.ClearCancel();
  m_target.messages.clear();
  std::intptr_t cancelledAt = 0;
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Progress && message.value >= 20 &&
        !m_operation.IsCancelled()) {
      m_operation.Cancel();
      cancelledAt = message.value;
    }
  };
  Encrypt("source", "target");
  ASSERT_GE(m_target.messages.size(), 2u);
  EXPECT_EQ(m_target.messages.back(), (Message{WorkerKind::Crypt, WorkerEventKind::Cancelled, 0}));
  EXPECT_EQ(m_target.messages[m_target.messages.size() - 2].value, cancelledAt)
      << "the next block is not started once the flag is set";
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));
  EXPECT_TRUE(m_reports.empty());
}

}  // namespace

namespace {

TEST_F(EngineTest, NewFilesTakeTheirSourcesPermissionsWhateverTheUmask) {
  WriteBytes(Path("private"), RandomBytes(1000));
  std::filesystem::permissions(
      Path("private"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const mode_t previous = umask(022);
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("private", "private.lwx");
  std::filesystem::remove(Path("private"));
  Decrypt("private.lwx", "private");
  umask(previous);
  for (const char* name : {"private.lwx", "private"})
    EXPECT_EQ(std::filesystem::status(Path(name)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << name;
}

TEST_F(EngineTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("pipe", "pipe.lwx");
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EINVAL));
  EXPECT_EQ(m_reports[0].function, "CreateFile");
}

}  // namespace
