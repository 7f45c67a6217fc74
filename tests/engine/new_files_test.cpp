// SPDX-License-Identifier: GPL-3.0-or-later
// What a new encrypted or decrypted file gets: a name the folder can hold,
// checked before any work, and its source's permissions less the umask.

#include <sys/stat.h>

#include "engine_test_support.h"
#include "platform/fault_injection.h"
#include "platform/new_file.h"

using namespace testing_support;

namespace {

// A name one byte longer than a folder can hold fails at once, named as the
// file's creation, not after all the work as a failed flush.
TEST_F(EngineTest, ATargetNameTooLongFailsBeforeAnyWork) {
  WriteBytes(Path("source"), RandomBytes(3 << 20));
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  const std::string tooLong(256, 'n');
  for (const bool withoutUnnamedFiles : {false, true}) {
    SCOPED_TRACE(withoutUnnamedFiles);
    std::vector<platform::Fault> faults;
    if (withoutUnnamedFiles)
      faults.push_back({.site = platform::FaultSite::UnnamedFile, .error = EOPNOTSUPP});
    platform::ScopedFaults injected(faults);
    m_target.messages.clear();
    m_reports.clear();
    Encrypt("source", tooLong);
    EXPECT_EQ(m_target.messages,
              (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Failed, 0}}))
        << "no progress: nothing was encrypted";
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].code, Errno(ENAMETOOLONG));
    EXPECT_EQ(m_reports[0].function, "CreateFile");
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"source"}));
  }
  const std::string longest(255, 'n');
  m_reports.clear();
  Encrypt("source", longest);
  EXPECT_TRUE(m_reports.empty());
  EXPECT_TRUE(std::filesystem::exists(Path(longest)));
}

struct ModeCase {
  unsigned source;
  unsigned umask;
  unsigned expected;
};

// As cp makes a copy: the source's permission bits less the umask; set-id
// bits are not carried over.
TEST_F(EngineTest, NewFilesGetTheirSourcesPermissionsLessTheUmask) {
  const ModeCase cases[] = {
      {0644, 022, 0644}, {0644, 077, 0600}, {0600, 022, 0600},  {0640, 027, 0640},
      {0755, 027, 0750}, {0444, 022, 0444}, {04755, 022, 0755}, {0666, 002, 0664},
  };
  ASSERT_TRUE(OpenWithPassword(u"pw"));
  for (const ModeCase& mode : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode.source << " umask " << mode.umask);
    WriteBytes(Path("plain"), RandomBytes(1000));
    ASSERT_EQ(chmod(Path("plain").c_str(), mode.source), 0);
    const mode_t previous = umask(mode.umask);
    EXPECT_EQ(platform::ProcessUmask(), mode.umask);
    Encrypt("plain", "plain.lwx");
    std::filesystem::rename(Path("plain"), Path("original"));
    Decrypt("plain.lwx", "plain");
    umask(previous);
    for (const char* name : {"plain.lwx", "plain"}) {
      struct stat info {};
      ASSERT_EQ(stat(Path(name).c_str(), &info), 0) << name;
      EXPECT_EQ(info.st_mode & 07777, mode.expected) << name;
    }
    for (const char* name : {"plain.lwx", "plain", "original"}) std::filesystem::remove(Path(name));
  }
  EXPECT_TRUE(m_reports.empty());
}

TEST(HiddenPartNameTest, OnlyOurOwnNamesAreTakenForParts) {
  EXPECT_TRUE(platform::IsHiddenPartName(".lockwren-0.part"));
  EXPECT_TRUE(platform::IsHiddenPartName(".lockwren-4294967295.part"));
  for (const char* name : {".lockwren-.part", ".lockwren-12.part~", "lockwren-12.part",
                           ".lockwren-1a.part", ".lockwren-12.parts", "report.pdf"})
    EXPECT_FALSE(platform::IsHiddenPartName(name)) << name;
}

}  // namespace
