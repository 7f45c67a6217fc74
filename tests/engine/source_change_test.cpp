// SPDX-License-Identifier: GPL-3.0-or-later
// A source that changes while it is read: appended to, overwritten in the
// middle, or replaced under its name. The result would be a torn mix or
// leave the new data out, and a user who wipes the source afterwards would
// lose it; so the file fails, with a text that says why, and nothing is
// published.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine_test_support.h"
#include "platform/fault_injection.h"

using namespace testing_support;

namespace {

enum class Change { Append, OverwriteInTheMiddle, ReplaceUnderItsName };

struct ChangeCase {
  const char* name;
  Change change;
};

void PrintTo(const ChangeCase& test, std::ostream* out) { *out << test.name; }

class SourceChangeTest : public EngineTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WriteBytes(Path("source"), RandomBytes(2 << 20));
    // An old modification time, so that a change within the clock's tick
    // of the start still shows.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("source").c_str(), old, 0), 0);
  }

  // Changes the source the first time the worker reports progress.
  void ChangeOnFirstProgress(Change change) {
    m_target.onMessage = [this, change, done = false](const Message& message) mutable {
      if (message.kind != WorkerEventKind::Progress || done) return;
      done = true;
      switch (change) {
        case Change::Append: {
          const int fd = open(Path("source").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
          ASSERT_EQ(write(fd, "more", 4), 4);
          close(fd);
          break;
        }
        case Change::OverwriteInTheMiddle: {
          const int fd = open(Path("source").c_str(), O_WRONLY | O_CLOEXEC);
          ASSERT_EQ(pwrite(fd, "torn", 4, 1 << 20), 4);
          close(fd);
          break;
        }
        case Change::ReplaceUnderItsName:
          WriteBytes(Path("source.new"), RandomBytes(2 << 20, 9));
          std::filesystem::rename(Path("source.new"), Path("source"));
          break;
      }
    };
  }
};

TEST_P(SourceChangeTest, EncryptingFailsAndPublishesNothing) {
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  ChangeOnFirstProgress(GetParam().change);
  Encrypt("source", "source.lwx");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, platform::StatusError(platform::kStatusFileChangedWhileEncrypting));
  EXPECT_EQ(m_reports[0].text, "The file changed while it was being encrypted");
  EXPECT_EQ(m_reports[0].function, "GetFileSizeEx");
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));
}

TEST_P(SourceChangeTest, HashingFailsAndLeavesTheClipboardAlone) {
  ASSERT_TRUE(OpenForHashing());
  ChangeOnFirstProgress(GetParam().change);
  Hash("source");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Hash, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, platform::StatusError(platform::kStatusFileChangedWhileHashing));
  EXPECT_TRUE(m_target.hashText.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SourceChangeTest,
    ::testing::Values(ChangeCase{"Append", Change::Append},
                      ChangeCase{"OverwriteInTheMiddle", Change::OverwriteInTheMiddle},
                      ChangeCase{"ReplaceUnderItsName", Change::ReplaceUnderItsName}),
    [](const auto& info) { return std::string(info.param.name); });

// Without unnamed files, decrypting reads the source twice: a file changed
// between the verifying pass and the writing one fails before the second.
TEST_F(EngineTest, AnEncryptedFileChangedAfterVerifyingIsNotDecrypted) {
  WriteBytes(Path("plain"), RandomBytes(2 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt("plain", "file.lwx");
  std::filesystem::remove(Path("plain"));
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("file.lwx").c_str(), old, 0), 0);
  platform::ScopedFaults noUnnamedFiles(
      {platform::Fault{.site = platform::FaultSite::UnnamedFile, .error = EOPNOTSUPP}});
  m_target.messages.clear();
  std::uintmax_t written = 0;
  m_target.onMessage = [&](const Message& message) {
    if (message.kind != WorkerEventKind::Progress) return;
    for (const auto& part : HiddenParts(m_folder))
      written = std::max(written, std::filesystem::file_size(Path(part)));
    if (message.value == 50) {  // the verifying pass has read its last block
      const int fd = open(Path("file.lwx").c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_EQ(pwrite(fd, "x", 1, 70000), 1);
      close(fd);
    }
  };
  Decrypt("file.lwx", "plain");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, platform::StatusError(platform::kStatusFileChangedWhileDecrypting));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"file.lwx"}));
}

}  // namespace
