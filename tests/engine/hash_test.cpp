// SPDX-License-Identifier: GPL-3.0-or-later
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/hash_worker.h"
#include "engine_test_support.h"

using namespace testing_support;

namespace {

class FakeClipboard : public ::Clipboard {
 public:
  bool available = true;
  std::u16string text = u"earlier";
  bool Place(const char16_t* digits) override {
    if (available) text = digits;
    return available;
  }
};

class HashTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_operation.SetClipboard(&m_clipboard);
    ASSERT_TRUE(OpenForHashing());
  }
  void TearDown() override { EngineTest::TearDown(); }
  FakeClipboard m_clipboard;
};

TEST_F(HashTest, AbcGivesThePublishedDigestOnClipboardAndInTheMessage) {
  WriteBytes(Path("abc"), {'a', 'b', 'c'});
  Hash("abc");
  const std::u16string expected =
      u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Hash, WorkerEventKind::Progress, 100},
                                  {WorkerKind::Hash, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(m_target.hashText, expected);
  EXPECT_EQ(m_clipboard.text, expected);
}

TEST_F(HashTest, LargeFileMatchesOpenSslAndReportsEachPercentOnce) {
  const auto bytes = RandomBytes(3 * 65536 + 17);
  WriteBytes(Path("file"), bytes);
  std::uint8_t digest[32];
  SHA256(bytes.data(), bytes.size(), digest);
  Hash("file");
  EXPECT_EQ(m_target.hashText, DigestToText(digest, 32));
  EXPECT_EQ(m_target.Percentages(), (std::vector<int>{33, 66, 99, 100}));
}

TEST_F(HashTest, BusyClipboardStillFinishesAndKeepsItsContent) {
  m_clipboard.available = false;
  WriteBytes(Path("file"), {1, 2, 3});
  Hash("file");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Hash, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(m_clipboard.text, u"earlier");
}

// The SHA-256 of no bytes is as well defined as any other.
TEST_F(HashTest, EmptyFileGivesTheDigestOfNoBytes) {
  WriteBytes(Path("empty"), {});
  Hash("empty");
  const std::u16string expected =
      u"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Hash, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(m_target.hashText, expected);
  EXPECT_EQ(m_clipboard.text, expected);
  EXPECT_TRUE(m_reports.empty());
}

TEST_F(HashTest, CancelLeavesTheClipboardAlone) {
  WriteBytes(Path("file"), RandomBytes(10 * 65536));
  m_target.onMessage = [this](const Message&) { m_operation.Cancel(); };
  Hash("file");
  EXPECT_EQ(m_target.messages,
            (std::vector<Message>{{WorkerKind::Hash, WorkerEventKind::Progress, 10},
                                  {WorkerKind::Hash, WorkerEventKind::Cancelled, 0}}));
  EXPECT_FALSE(Context().hHash.IsOpen());
  EXPECT_EQ(m_clipboard.text, u"earlier");
}

// Files under /proc and /sys hold other than their size says: /proc's say
// 0, /sys's a whole page. What is hashed is what reading them gives, to
// their end, as sha256sum reads them.
TEST_F(HashTest, FilesWhoseSizeSaysNothingAreReadToTheirEnd) {
  for (const char* path :
       {"/proc/version", "/proc/self/mountinfo", "/sys/devices/system/cpu/online",
        "/sys/kernel/mm/transparent_hugepage/enabled"}) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(content.empty());
    ASSERT_NE(std::filesystem::file_size(path), content.size()) << "size tells the truth here";
    std::uint8_t digest[32];
    SHA256(reinterpret_cast<const std::uint8_t*>(content.data()), content.size(), digest);
    m_target.messages.clear();
    m_target.hashText.clear();
    ASSERT_TRUE(OpenForHashing());
    Hash(path);
    EXPECT_EQ(m_target.hashText, DigestToText(digest, 32));
    EXPECT_TRUE(m_reports.empty()) << m_reports.front().linuxCall;
    EXPECT_EQ(m_target.Milestones().back().kind, WorkerEventKind::Finished);
  }
}

TEST(DigestToTextTest, UpperCaseHexInByteOrder) {
  const std::uint8_t digest[] = {0x00, 0x0f, 0xa0, 0xff, 0x12};
  EXPECT_EQ(DigestToText(digest, sizeof digest), u"000FA0FF12");
}

}  // namespace
