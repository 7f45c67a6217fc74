// SPDX-License-Identifier: GPL-3.0-or-later
// File systems without unnamed temporary files (FUSE mounts, many network
// and removable-media file systems), played on any file system by a fault
// that makes O_TMPFILE unavailable: the target is then a hidden file beside
// it, which other processes can see. It must be owner-only and locked while
// it is written, hold no plain byte before every tag has matched, and go
// when the process is told to end, or with the next operation after a kill.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "engine_test_support.h"
#include "platform/fault_injection.h"
#include "platform/termination.h"

using namespace testing_support;

namespace {

class FallbackTest : public EngineTest {
 protected:
  // The one hidden file being written, as another process sees it.
  struct HiddenFile {
    bool found = false;
    unsigned mode = 0;
    std::uintmax_t size = 0;
    bool lockedByWriter = false;
  };

  HiddenFile LookAtHiddenFile() const {
    HiddenFile seen;
    const auto parts = HiddenParts(m_folder);
    if (parts.size() != 1) return seen;
    seen.found = true;
    struct stat info {};
    stat(Path(parts[0]).c_str(), &info);
    seen.mode = info.st_mode & 07777;
    seen.size = static_cast<std::uintmax_t>(info.st_size);
    const int fd = open(Path(parts[0]).c_str(), O_RDONLY | O_CLOEXEC);
    seen.lockedByWriter = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) close(fd);
    return seen;
  }

  platform::ScopedFaults m_noUnnamedFiles{
      {platform::Fault{.site = platform::FaultSite::UnnamedFile, .error = EOPNOTSUPP}}};
};

TEST_F(FallbackTest, TheHiddenFileIsOwnerOnlyLockedAndGoneAfterARoundTrip) {
  const auto original = RandomBytes(3 << 20);
  WriteBytes(Path("source"), original);
  std::filesystem::permissions(Path("source"), std::filesystem::perms(0644));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  std::vector<HiddenFile> seen;
  m_target.onMessage = [&](const Message& message) {
    if (message.kind == WorkerEventKind::Progress) seen.push_back(LookAtHiddenFile());
  };
  Encrypt("source", "source.lwx");
  ASSERT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  ASSERT_FALSE(seen.empty());
  for (const HiddenFile& file : seen) {
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.mode, 0600u);
    EXPECT_TRUE(file.lockedByWriter);
  }

  std::filesystem::rename(Path("source"), Path("original"));
  seen.clear();
  m_target.messages.clear();
  Decrypt("source.lwx", "source");
  ASSERT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(ReadBytes(Path("source")), original);
  EXPECT_EQ(FolderEntries(m_folder),
            (std::vector<std::string>{"original", "source", "source.lwx"}));
  EXPECT_EQ(m_target.Percentages().back(), 100);
  // The first half of the bar is the verifying pass, which writes nothing.
  const auto percentages = m_target.Percentages();
  ASSERT_EQ(seen.size(), percentages.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].found && seen[i].lockedByWriter && seen[i].mode == 0600u);
    if (percentages[i] <= 50) {
      EXPECT_EQ(seen[i].size, 0u) << percentages[i] << " %";
    }
  }
}

// Damage that only the last tag can catch: without a verifying pass first,
// every block before it would be written, unauthenticated, where another
// process could read it.
TEST_F(FallbackTest, ATamperedFileLeavesNoPlainByteAnywhere) {
  WriteBytes(Path("plain"), RandomBytes(3 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("plain", "file.lwx");
  std::filesystem::remove(Path("plain"));
  auto encrypted = ReadBytes(Path("file.lwx"));
  for (const std::size_t at : {std::size_t{(3 << 20) - 1}, std::size_t{1 << 20}}) {
    SCOPED_TRACE(at);
    auto damaged = encrypted;
    damaged[at] ^= 0x01;
    WriteBytes(Path("file.lwx"), damaged);
    std::uintmax_t largest = 0;
    m_target.onMessage = [&](const Message& message) {
      if (message.kind != WorkerEventKind::Progress) return;
      const HiddenFile file = LookAtHiddenFile();
      EXPECT_TRUE(file.found);
      largest = std::max(largest, file.size);
    };
    m_target.messages.clear();
    m_reports.clear();
    Decrypt("file.lwx", "plain");
    EXPECT_EQ(m_target.Milestones(),
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, kTagMismatch);
    EXPECT_EQ(largest, 0u) << "plain text was written before the tags were checked";
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"file.lwx"}));
  }
}

TEST_F(FallbackTest, AbandonedPartsGoLockedOnesAndOtherNamesStay) {
  WriteBytes(Path(".lockwren-111.part"), {1, 2, 3});  // a killed run's
  WriteBytes(Path(".lockwren-222.part"), {4, 5, 6});  // another run's, still at work
  WriteBytes(Path(".lockwren-x.part"), {7});          // not one of ours
  WriteBytes(Path("kept"), {8, 9});
  std::filesystem::create_symlink(Path("kept"), Path(".lockwren-333.part"));
  const int inUse = open(Path(".lockwren-222.part").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);
  WriteBytes(Path("source"), RandomBytes(1000));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("source", "source.lwx");
  close(inUse);
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(FolderEntries(m_folder),
            (std::vector<std::string>{".lockwren-222.part", ".lockwren-333.part",
                                      ".lockwren-x.part", "kept", "source", "source.lwx"}));
  EXPECT_EQ(ReadBytes(Path("kept")), (std::vector<std::uint8_t>{8, 9}));
}

// A process told to end while it writes (as the window is, with Ctrl+C
// counting as one of them) removes the hidden file on its way out.
TEST_F(FallbackTest, SignalsThatEndTheProcessRemoveTheHiddenFile) {
  WriteBytes(Path("source"), RandomBytes(3 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const int status = RunInChild([&] {
      platform::EndCleanlyOnSignals(nullptr);
      m_target.onMessage = [&](const Message& message) {
        if (message.kind == WorkerEventKind::Progress && HiddenParts(m_folder).size() == 1)
          raise(signal);
      };
      Encrypt("source", "source.lwx");
      return 1;  // not reached when the signal ends the process
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));
  }
}

// SIGKILL cannot be handled: the hidden file stays, unlocked, until the
// next operation in its folder.
TEST_F(FallbackTest, AKilledRunsPartGoesWithTheNextOperation) {
  WriteBytes(Path("source"), RandomBytes(3 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  const int status = RunInChild([&] {
    m_target.onMessage = [&](const Message& message) {
      if (message.kind == WorkerEventKind::Progress && message.value >= 30) kill(getpid(), SIGKILL);
    };
    Encrypt("source", "source.lwx");
    return 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_EQ(HiddenParts(m_folder).size(), 1u) << "the kill left its part behind";
  EXPECT_FALSE(std::filesystem::exists(Path("source.lwx")));

  WriteBytes(Path("other"), RandomBytes(100));
  Encrypt("other", "other.lwx");
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"other", "other.lwx", "source"}));
}

}  // namespace

namespace {

// An empty file takes the same path: its hidden part holds the trailer, and
// decrypting checks the tag before the empty file gets its name.
TEST_F(FallbackTest, AnEmptyFileRoundTripsThroughAHiddenPart) {
  WriteBytes(Path("empty"), {});
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("empty", "empty.lwx");
  EXPECT_EQ(m_target.Milestones().back(),
            (Message{WorkerKind::Crypt, WorkerEventKind::Finished, 0}));
  EXPECT_EQ(std::filesystem::file_size(Path("empty.lwx")), 20u);
  auto damaged = ReadBytes(Path("empty.lwx"));
  damaged[7] ^= 0x01;
  WriteBytes(Path("damaged.lwx"), damaged);
  Decrypt("damaged.lwx", "from-damaged");
  EXPECT_EQ(m_target.Milestones().back(), (Message{WorkerKind::Crypt, WorkerEventKind::Failed, 0}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, kTagMismatch);
  Decrypt("empty.lwx", "restored");
  EXPECT_EQ(m_target.Milestones().back(),
            (Message{WorkerKind::Crypt, WorkerEventKind::Finished, 0}));
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("restored")));
  EXPECT_EQ(std::filesystem::file_size(Path("restored")), 0u);
  EXPECT_FALSE(std::filesystem::exists(Path("from-damaged")));
  EXPECT_TRUE(HiddenParts(m_folder).empty());
}

}  // namespace
