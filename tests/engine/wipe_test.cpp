// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include "engine_test_support.h"

using namespace testing_support;

namespace {

bool AllBytesAre(const std::vector<std::uint8_t>& bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [value](std::uint8_t byte) { return byte == value; });
}

// Reads the file each time a pass begins (the worker waits inside the
// message) and at the end of every pass.
struct PassSnapshots {
  std::vector<std::vector<std::uint8_t>> atPassStart, atPassEnd;
  std::vector<std::uintmax_t> sizes;
};

class WipeTest : public EngineTest {
 protected:
  PassSnapshots Watch(const std::string& name) {
    m_target.onMessage = [this, name](const Message& message) {
      if (message.worker != WorkerKind::Wipe) return;
      if (message.kind == WorkerEventKind::Pass)
        m_snapshots.atPassStart.push_back(ReadBytes(Path(name)));
      if (message.kind == WorkerEventKind::Progress) {
        m_snapshots.sizes.push_back(std::filesystem::file_size(Path(name)));
        if (message.value == 100) m_snapshots.atPassEnd.push_back(ReadBytes(Path(name)));
      }
    };
    return {};
  }
  PassSnapshots m_snapshots;
};

TEST_F(WipeTest, ThreePassesWriteZerosThenOnesThenRandomThenDelete) {
  const auto original = RandomBytes(196609);
  WriteBytes(Path("file"), original);
  Watch("file");
  Wipe("file", 3);

  const std::vector<Message> expected = {{WorkerKind::Wipe, WorkerEventKind::Pass, 1},
                                         {WorkerKind::Wipe, WorkerEventKind::Pass, 2},
                                         {WorkerKind::Wipe, WorkerEventKind::Pass, 3},
                                         {WorkerKind::Wipe, WorkerEventKind::Finished, 0}};
  EXPECT_EQ(m_target.Milestones(), expected);
  ASSERT_EQ(m_snapshots.atPassStart.size(), 3u);
  EXPECT_EQ(m_snapshots.atPassStart[0], original);
  EXPECT_TRUE(AllBytesAre(m_snapshots.atPassStart[1], 0x00));
  EXPECT_TRUE(AllBytesAre(m_snapshots.atPassStart[2], 0xFF));
  ASSERT_EQ(m_snapshots.atPassEnd.size(), 3u);
  const auto& random = m_snapshots.atPassEnd[2];
  EXPECT_EQ(random.size(), original.size());
  EXPECT_NE(random, original);
  // Fresh bytes for every write: the four 64 KiB writes differ from each other.
  EXPECT_FALSE(std::equal(random.begin(), random.begin() + 65536, random.begin() + 65536));
  EXPECT_LT(std::count(random.begin(), random.end(), 0xFF), 196609 / 100);
  EXPECT_TRUE(std::all_of(m_snapshots.sizes.begin(), m_snapshots.sizes.end(),
                          [](std::uintmax_t size) { return size == 196609; }))
      << "writes never extend the file";
  EXPECT_FALSE(std::filesystem::exists(Path("file")));
  EXPECT_TRUE(m_reports.empty());
}

TEST_F(WipeTest, ProgressRestartsEveryPass) {
  WriteBytes(Path("file"), RandomBytes(196609));
  Wipe("file", 2);
  const std::vector<int> onePass = {33, 66, 99, 100};
  std::vector<int> both = onePass;
  both.insert(both.end(), onePass.begin(), onePass.end());
  EXPECT_EQ(m_target.Percentages(), both);
}

struct ModeCase {
  const char* name;
  int mode;
  std::size_t size;
  std::vector<std::intptr_t> passes;
};

class WipeModeTest : public WipeTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WipeModeTest, PassesAnnouncedAndFileGone) {
  const ModeCase& mode = GetParam();
  WriteBytes(Path("file"), RandomBytes(mode.size));
  Wipe("file", mode.mode);
  std::vector<Message> expected;
  for (auto pass : mode.passes)
    expected.push_back({WorkerKind::Wipe, WorkerEventKind::Pass, static_cast<int>(pass)});
  expected.push_back({WorkerKind::Wipe, WorkerEventKind::Finished, 0});
  EXPECT_EQ(m_target.Milestones(), expected);
  EXPECT_FALSE(std::filesystem::exists(Path("file")));
}

INSTANTIATE_TEST_SUITE_P(Modes, WipeModeTest,
                         ::testing::Values(ModeCase{"RemoveOnly", 0, 1000, {}},
                                           ModeCase{"EmptyFile", 3, 0, {}},
                                           ModeCase{"Negative", -1, 1000, {}},
                                           ModeCase{"OnePass", 1, 10, {1}},
                                           ModeCase{"FourPasses", 4, 70000, {1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WipeTest, ReadOnlyFileIsWipedLikeAnyOther) {
  WriteBytes(Path("file"), RandomBytes(5000));
  chmod(Path("file").c_str(), 0444);
  Wipe("file", 1);
  EXPECT_EQ(m_target.Milestones().back(),
            (Message{WorkerKind::Wipe, WorkerEventKind::Finished, 0}));
  EXPECT_FALSE(std::filesystem::exists(Path("file")));
}

TEST_F(WipeTest, SymbolicLinkIsRefusedAndItsTargetKept) {
  const auto original = RandomBytes(5000);
  WriteBytes(Path("real"), original);
  std::filesystem::create_symlink(Path("real"), Path("link"));
  Wipe("link", 3);
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(ELOOP));
  EXPECT_EQ(m_reports[0].function, "SetFileAttributes");
  EXPECT_EQ(ReadBytes(Path("real")), original);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
}

TEST_F(WipeTest, MissingFileAndFolderFail) {
  std::filesystem::create_directory(Path("folder"));
  for (const char* name : {"missing", "folder"}) {
    m_target.messages.clear();
    m_reports.clear();
    Wipe(name, 3);
    EXPECT_EQ(m_target.messages,
              (std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Failed, 0}}))
        << name;
    EXPECT_EQ(m_reports.size(), 1u) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
}

TEST_F(WipeTest, CancelDuringTheFirstPassStillDeletes) {
  WriteBytes(Path("file"), RandomBytes(10 * 65536));
  m_target.onMessage = [this](const Message& message) {
    if (message.kind == WorkerEventKind::Progress) m_operation.Cancel();
  };
  Wipe("file", 3);
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Pass, 1},
                                  {WorkerKind::Wipe, WorkerEventKind::Progress, 10},
                                  {WorkerKind::Wipe, WorkerEventKind::Cancelled, 0}}));
  EXPECT_FALSE(std::filesystem::exists(Path("file")));
}

}  // namespace

namespace {

TEST_F(WipeTest, FileWithOtherHardLinksIsRefusedAndKeptIntact) {
  const auto original = RandomBytes(5000);
  WriteBytes(Path("file"), original);
  std::filesystem::create_hard_link(Path("file"), Path("backup"));
  Wipe("file", 3);
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(EMLINK));
  EXPECT_EQ(m_reports[0].function, "CreateFile");
  EXPECT_EQ(ReadBytes(Path("file")), original);
  EXPECT_EQ(ReadBytes(Path("backup")), original);
}

// An editor that saves by writing a new file and renaming it over the old
// name: the wipe destroyed the old file, and leaves the new one alone.
TEST_F(WipeTest, NewFileRenamedOverTheNameMeanwhileIsNotDeleted) {
  WriteBytes(Path("doc"), RandomBytes(70000));
  m_target.onMessage = [this](const Message& message) {
    if (message.kind == WorkerEventKind::Pass && message.value == 2) {
      WriteBytes(Path("doc.new"), {'n', 'e', 'w'});
      std::filesystem::rename(Path("doc.new"), Path("doc"));
    }
  };
  Wipe("doc", 2);
  EXPECT_EQ(m_target.Milestones().back(), (Message{WorkerKind::Wipe, WorkerEventKind::Failed, 0}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(ESTALE));
  EXPECT_EQ(m_reports[0].function, "DeleteFile");
  EXPECT_EQ(ReadBytes(Path("doc")), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

}  // namespace

#include "engine/wipe_warning.h"
#include "platform/file_systems.h"

namespace {

struct FileSystemCase {
  std::int64_t type;
  bool reaches;
  const char* name;
};

// The magic numbers fstatfs reports, the top bit set ones also sign-extended
// as a 64-bit f_type may carry them.
TEST(WipeReachTest, CopyOnWriteFileSystemsAreKnownByTheirType) {
  const FileSystemCase cases[] = {
      {0x9123683E, false, "btrfs"},
      {static_cast<std::int32_t>(0x9123683E), false, "btrfs"},
      {0xCA451A4E, false, "bcachefs"},
      {static_cast<std::int32_t>(0xCA451A4E), false, "bcachefs"},
      {0x2FC12FC1, false, "ZFS"},
      {0x3434, false, "NILFS"},
      {0xEF53, true, ""},      // ext2, ext3, ext4
      {0x01021994, true, ""},  // tmpfs
      {0x58465342, true, ""},  // XFS
      {0x4D44, true, ""},      // FAT
  };
  for (const FileSystemCase& known : cases) {
    SCOPED_TRACE(known.type);
    const platform::OverwriteReach reach = platform::OverwriteReachOfType(known.type);
    EXPECT_EQ(reach.reachesOldBlocks, known.reaches);
    EXPECT_STREQ(reach.fileSystem, known.name);
  }
  EXPECT_NE(WipeWarningText("btrfs").find("btrfs"), std::string::npos);
}

TEST_F(WipeTest, NoWarningWhereOverwritingReachesTheBlocksOrTheFileIsMissing) {
  WriteBytes(Path("file"), RandomBytes(100));
  platform::OverwriteReach reach;
  ASSERT_FALSE(platform::ExamineOverwriteReach(Path("file"), &reach));
  if (!reach.reachesOldBlocks) GTEST_SKIP() << "the test folder is on " << reach.fileSystem;
  EXPECT_FALSE(CheckWipeReach(Path("file")).has_value());
  EXPECT_FALSE(CheckWipeReach(Path("missing")).has_value());
  EXPECT_TRUE(platform::ExamineOverwriteReach(Path("missing"), &reach));
}

}  // namespace

namespace {

// Needs a folder on a copy-on-write file system, which CI does not have:
// LOCKWREN_TEST_COW_FOLDER names one (a loop-mounted btrfs image will do).
TEST(WipeReachTest, ACopyOnWriteFolderWarnsAndTheWipeStillDeletes) {
  const char* folder = std::getenv("LOCKWREN_TEST_COW_FOLDER");
  if (!folder) GTEST_SKIP() << "set LOCKWREN_TEST_COW_FOLDER to a folder on btrfs or the like";
  const std::filesystem::path file = std::filesystem::path(folder) / "lockwren-wipe-reach";
  WriteBytes(file, RandomBytes(70000));
  const std::optional<WipeWarning> warning = CheckWipeReach(file);
  ASSERT_TRUE(warning.has_value());
  EXPECT_NE(warning->text.find(warning->fileSystem), std::string::npos);

  RecordingTarget target;
  OperationRecord record;
  record.events = &target;
  record.strSource = file;
  Operation operation;
  operation.SetWorkerPause(0);
  operation.SetWipingPasses(1);
  operation.RunWorker(WorkerKind::Wipe, &record);
  EXPECT_EQ(target.Milestones().back(), (Message{WorkerKind::Wipe, WorkerEventKind::Finished, 0}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kSomeoneElse = 65533;

// A wipe overwrites nothing it could not delete afterwards: a file left in
// place with its content destroyed would be lost and still there.
class UnremovableWipeTest : public WipeTest {
 protected:
  // Wipes folder/file as another user (root turns into nobody, since
  // permissions do not stop root), and returns what went wrong, if anything.
  std::string WipeAsOtherUser(const std::string& file, std::error_code expected) {
    const auto original = ReadBytes(Path(file));
    struct stat before {};
    stat(Path(file).c_str(), &before);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const int status = RunInChild([&] {
      close(pipeEnds[0]);
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 2;
      Wipe(file, 3);
      std::string problems;
      if (m_target.messages != std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Failed, 0}})
        problems += "messages other than WorkerEventKind::Failed; ";
      if (m_reports.size() != 1 || m_reports[0].code != expected ||
          m_reports[0].function != "DeleteFile")
        problems += "not one DeleteFile report with the expected code; ";
      (void)!write(pipeEnds[1], problems.data(), problems.size());
      return 0;
    });
    close(pipeEnds[1]);
    char buffer[512];
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    close(pipeEnds[0]);
    std::string problems(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problems += "the child failed; ";
    struct stat after {};
    stat(Path(file).c_str(), &after);
    if (ReadBytes(Path(file)) != original) problems += "the content changed; ";
    if (after.st_mode != before.st_mode) problems += "the mode changed; ";
    return problems;
  }

  void LetOthersIn() { std::filesystem::permissions(m_folder, std::filesystem::perms(0755)); }
};

TEST_F(UnremovableWipeTest, AFolderTheWiperCannotWriteToKeepsTheFileIntact) {
  LetOthersIn();
  std::filesystem::create_directory(Path("locked"));
  WriteBytes(Path("locked/file"), RandomBytes(100000));
  WriteBytes(Path("locked/read-only"), RandomBytes(5000));
  if (geteuid() == 0) {
    for (const char* name : {"locked/file", "locked/read-only"})
      ASSERT_EQ(chown(Path(name).c_str(), kNobody, kNobody), 0);
  }
  chmod(Path("locked/file").c_str(), 0644);
  chmod(Path("locked/read-only").c_str(), 0444);
  chmod(Path("locked").c_str(), 0555);
  for (const char* name : {"locked/file", "locked/read-only"})
    EXPECT_EQ(WipeAsOtherUser(name, Errno(EACCES)), "") << name;
  chmod(Path("locked").c_str(), 0755);
}

TEST_F(UnremovableWipeTest, ASomeoneElsesFileInAStickyFolderIsNotTouched) {
  if (geteuid() != 0) GTEST_SKIP() << "needs files of two other users";
  LetOthersIn();
  std::filesystem::create_directory(Path("shared"));
  chmod(Path("shared").c_str(), 01777);
  WriteBytes(Path("shared/theirs"), RandomBytes(100000));
  ASSERT_EQ(chown(Path("shared/theirs").c_str(), kSomeoneElse, kSomeoneElse), 0);
  chmod(Path("shared/theirs").c_str(), 0666);  // anyone may write it, only they may delete it
  EXPECT_EQ(WipeAsOtherUser("shared/theirs", Errno(EPERM)), "");
}

}  // namespace

#include "platform/fault_injection.h"

namespace {

using platform::Fault;
using platform::FaultSite;

// A wipe that does not delete its file leaves it as far as it was
// overwritten, under its name, with the permissions it had: nothing is
// deleted that was not overwritten as asked, and nothing is loosened for
// nothing.
struct KeptCase {
  const char* name;
  bool otherHardLink;
  std::vector<Fault> faults;
  bool cancelAtFirstProgress;
  int code;
  const char* function;
  std::size_t overwritten;  // leading bytes that are zeros afterwards
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class WipeKeepsTest : public WipeTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(WipeKeepsTest, TheFileStaysWithItsPermissions) {
  const KeptCase& c = GetParam();
  const auto original = RandomBytes(10 * 65536);
  WriteBytes(Path("file"), original);
  if (c.otherHardLink) std::filesystem::create_hard_link(Path("file"), Path("backup"));
  chmod(Path("file").c_str(), 0444);
  if (c.cancelAtFirstProgress) {
    m_target.onMessage = [this](const Message& message) {
      if (message.kind == WorkerEventKind::Progress) m_operation.Cancel();
    };
  }
  {
    platform::ScopedFaults injected(c.faults);
    Wipe("file", 3);
  }
  ASSERT_FALSE(m_target.messages.empty());
  EXPECT_EQ(m_target.messages.back(), (Message{WorkerKind::Wipe, WorkerEventKind::Failed, 0}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, Errno(c.code));
  EXPECT_EQ(m_reports[0].function, c.function);

  ASSERT_TRUE(std::filesystem::exists(Path("file")));
  struct stat info {};
  ASSERT_EQ(stat(Path("file").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u) << "the permissions are put back";
  const auto kept = ReadBytes(Path("file"));
  ASSERT_EQ(kept.size(), original.size());
  EXPECT_TRUE(AllBytesAre({kept.begin(), kept.begin() + static_cast<long>(c.overwritten)}, 0x00));
  EXPECT_TRUE(std::equal(kept.begin() + static_cast<long>(c.overwritten), kept.end(),
                         original.begin() + static_cast<long>(c.overwritten)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WipeKeepsTest,
    ::testing::Values(
        // Refused before anything changes.
        KeptCase{"OtherHardLink", true, {}, false, EMLINK, "CreateFile", 0},
        // A sparse file on a full disk: the first write that needs a block fails.
        KeptCase{"DiskFullInTheFirstPass",
                 false,
                 {Fault{.site = FaultSite::Write, .error = ENOSPC, .afterBytes = 3 * 65536}},
                 false,
                 ENOSPC,
                 "WriteFile",
                 3 * 65536},
        KeptCase{"WriteErrorAtTheStart",
                 false,
                 {Fault{.site = FaultSite::Write, .error = EIO}},
                 false,
                 EIO,
                 "WriteFile",
                 0},
        KeptCase{"FirstPassCannotBeSynced",
                 false,
                 {Fault{.site = FaultSite::SyncFile, .error = EIO}},
                 false,
                 EIO,
                 "FlushFileBuffers",
                 10 * 65536},
        // Cancelled after one write: that write is synced before the file is
        // truncated, so a sync that fails keeps the file; truncating first
        // would have thrown the unsynced overwrite away.
        KeptCase{"CancelledAndTheOverwriteCannotBeSynced",
                 false,
                 {Fault{.site = FaultSite::SyncFile, .error = EIO}},
                 true,
                 EIO,
                 "FlushFileBuffers",
                 65536}),
    [](const auto& info) { return std::string(info.param.name); });

// "link/" names what the link points to, for the kernel; for a wipe a named
// link is a link, with or without the slash, and so is refused.
TEST_F(WipeTest, ANamedLinkIsALinkWithOrWithoutATrailingSlash) {
  std::filesystem::create_directory(Path("real"));
  const auto inside = RandomBytes(5000);
  WriteBytes(Path("real/keep.txt"), inside);
  WriteBytes(Path("plain"), inside);
  std::filesystem::create_directory_symlink(Path("real"), Path("dirlink"));
  std::filesystem::create_symlink(Path("plain"), Path("filelink"));
  struct Case {
    const char* path;
    int code;
  };
  for (const Case c : {Case{"dirlink", ELOOP}, Case{"dirlink/", ELOOP}, Case{"dirlink//", ELOOP},
                       Case{"filelink", ELOOP}, Case{"filelink/", ELOOP}, Case{"plain/", ENOTDIR},
                       Case{"real/", EISDIR}}) {
    SCOPED_TRACE(c.path);
    m_target.messages.clear();
    m_reports.clear();
    Wipe(c.path, 1);
    EXPECT_EQ(m_target.messages,
              (std::vector<Message>{{WorkerKind::Wipe, WorkerEventKind::Failed, 0}}));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, Errno(c.code));
  }
  EXPECT_EQ(ReadBytes(Path("real/keep.txt")), inside);
  EXPECT_EQ(ReadBytes(Path("plain")), inside);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("dirlink")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("filelink")));
}

}  // namespace
