// SPDX-License-Identifier: GPL-3.0-or-later
// A new file is published the same way, and as safely, whether its data is
// synced on its own before the link (any file system) or only written out
// and committed together with its name (a journal that keeps its commits in
// order): a failing data sync or folder sync leaves nothing under the name
// and is reported as the sync that failed.

#include <sys/stat.h>

#include "engine_test_support.h"
#include "platform/fault_injection.h"
#include "platform/journal.h"
#include "platform/new_file.h"

using namespace testing_support;
using platform::Fault;
using platform::FaultSite;

namespace {

class InOrderAnswer {
 public:
  explicit InOrderAnswer(bool inOrder) { platform::AnswerCommitsInOrderForTests(inOrder); }
  ~InOrderAnswer() { platform::AnswerCommitsInOrderForTests(std::nullopt); }
  InOrderAnswer(const InOrderAnswer&) = delete;
  InOrderAnswer& operator=(const InOrderAnswer&) = delete;
};

TEST_F(EngineTest, BothWaysToTheDiskPublishCompleteFilesOrNothing) {
  struct Case {
    const char* name;
    bool decrypt;
    std::optional<FaultSite> failing;
  };
  const Case cases[] = {
      {"encrypt", false, std::nullopt},
      {"encrypt, data sync fails", false, FaultSite::SyncFile},
      {"encrypt, folder sync fails", false, FaultSite::SyncFolder},
      {"decrypt", true, std::nullopt},
      {"decrypt, data sync fails", true, FaultSite::SyncFile},
      {"decrypt, folder sync fails", true, FaultSite::SyncFolder},
  };
  const std::vector<std::uint8_t> original = RandomBytes((1 << 20) + 777, 5);
  WriteBytes(Path("plain"), original);
  ASSERT_EQ(chmod(Path("plain").c_str(), 0640), 0);
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  Encrypt(Path("plain").string(), Path("sealed.lwx").string());
  ASSERT_TRUE(m_reports.empty());
  const std::vector<std::string> before = FolderEntries(m_folder);

  for (const bool inOrder : {false, true}) {
    const InOrderAnswer answer(inOrder);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (inOrder ? ", in order" : ", on its own"));
      m_reports.clear();
      const std::string target = Path(c.decrypt ? "opened" : "again.lwx").string();
      {
        std::vector<Fault> faults;
        if (c.failing) faults.push_back(Fault{.site = *c.failing, .error = EIO});
        const platform::ScopedFaults scoped(faults);
        if (c.decrypt)
          Decrypt(Path("sealed.lwx").string(), target);
        else
          Encrypt(Path("plain").string(), target);
      }
      if (c.failing) {
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0].code, Errno(EIO));
        EXPECT_EQ(m_reports[0].function, "FlushFileBuffers");
        EXPECT_EQ(FolderEntries(m_folder), before) << "nothing under the name, nothing hidden";
        continue;
      }
      ASSERT_TRUE(m_reports.empty()) << m_reports[0].function;
      struct stat info {};
      ASSERT_EQ(stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0640u & ~platform::ProcessUmask());
      if (c.decrypt) {
        EXPECT_TRUE(ReadBytes(target) == original);
      } else {
        Decrypt(target, Path("check").string());
        EXPECT_TRUE(ReadBytes(Path("check")) == original);
        std::filesystem::remove(Path("check"));
      }
      std::filesystem::remove(target);
    }
  }
}

}  // namespace
