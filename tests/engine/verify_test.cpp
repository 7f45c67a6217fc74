// SPDX-License-Identifier: GPL-3.0-or-later
// Verifying an encrypted file: every tag is checked with the operation's key,
// the crypt messages report it, and nothing is written anywhere.

#include <sys/wait.h>
#include <unistd.h>

#include "engine_test_support.h"

using namespace testing_support;

namespace {

class VerifyTest : public EngineTest {
 protected:
  // An encrypted file of size plain bytes, made with password "pw".
  std::vector<std::uint8_t> MakeEncrypted(std::size_t size) {
    WriteBytes(Path("plain"), RandomBytes(size));
    EXPECT_TRUE(OpenWithPassword(u"pw"));
    Encrypt("plain", "file.lwx");
    std::filesystem::remove(Path("plain"));
    m_target.messages.clear();
    return ReadBytes(Path("file.lwx"));
  }
};

TEST_F(VerifyTest, AGoodFileFinishesWithProgressAndWritesNothing) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                 std::size_t{65537}, std::size_t{300000}}) {
    SCOPED_TRACE(size);
    const auto encrypted = MakeEncrypted(size);
    const auto before = FolderEntries(m_folder);
    Verify("file.lwx");
    EXPECT_EQ(m_target.Milestones(),
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
    ASSERT_FALSE(m_target.Percentages().empty());
    EXPECT_EQ(m_target.Percentages().back(), 100);
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(FolderEntries(m_folder), before);
    EXPECT_EQ(ReadBytes(Path("file.lwx")), encrypted);
    std::filesystem::remove(Path("file.lwx"));
  }
}

// Damage in block 0, in a middle block, in the last block and in each part of
// the trailer: only the check of the last tag catches some of them, so a
// verification that stopped early would pass them.
TEST_F(VerifyTest, DamageAnywhereOrAWrongPasswordFails) {
  const auto encrypted = MakeEncrypted(300000);
  const std::size_t size = encrypted.size();
  for (const std::size_t at : {std::size_t{0}, std::size_t{150000}, std::size_t{299999}, size - 36,
                               size - 32, size - 16, size - 1}) {
    SCOPED_TRACE(at);
    auto damaged = encrypted;
    damaged[at] ^= 0x40;
    WriteBytes(Path("file.lwx"), damaged);
    m_target.messages.clear();
    m_reports.clear();
    Verify("file.lwx");
    EXPECT_EQ(m_target.Milestones(),
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, kTagMismatch);
    EXPECT_EQ(m_reports[0].function, "BCryptDecrypt");
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"file.lwx"}));
  }

  WriteBytes(Path("file.lwx"), encrypted);
  CloseCipherContext();
  ASSERT_TRUE(OpenWithPassword(u"not pw"));
  m_target.messages.clear();
  m_reports.clear();
  Verify("file.lwx");
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].code, kTagMismatch);
}

// Root is not stopped by permissions, so it verifies as nobody instead.
TEST_F(VerifyTest, WorksInAFolderNobodyMayWriteTo) {
  MakeEncrypted(70000);
  std::filesystem::permissions(Path("file.lwx"), std::filesystem::perms(0644));
  std::filesystem::permissions(m_folder, std::filesystem::perms(0555));
  const int status = RunInChild([this] {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 2;
    Verify("file.lwx");
    const bool finished = m_target.Milestones() ==
                          std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}};
    return finished && m_reports.empty() ? 0 : 1;
  });
  std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(VerifyTest, CancelAndBadInput) {
  MakeEncrypted(1 << 20);
  m_target.onMessage = [this](const Message& message) {
    if (message.kind == WorkerEventKind::Progress) m_operation.Cancel();
  };
  Verify("file.lwx");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Cancelled, 0}}));
  EXPECT_TRUE(m_reports.empty());

  m_target.onMessage = nullptr;
  m_operation.ClearCancel();
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  WriteBytes(Path("short.lwx"), RandomBytes(20));
  for (const char* name : {"missing.lwx", "short.lwx"}) {
    SCOPED_TRACE(name);
    m_target.messages.clear();
    m_reports.clear();
    Verify(name);
    EXPECT_EQ(m_target.messages,
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}));
    EXPECT_EQ(m_reports.size(), 1u);
  }
}

}  // namespace
