// SPDX-License-Identifier: GPL-3.0-or-later
// The look at every file before a run starts, in process: what the listing
// saw of each file, and what the checks then refuse.
#include "cli/file_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/work_list.h"

namespace {

namespace fs = std::filesystem;

class FileChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lockwren_file_checks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string Make(const std::string& name) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path) << name;
    return path;
  }

  static CliOptions Hash(std::vector<std::string> files) {
    CliOptions options;
    options.command = CliCommand::Hash;
    options.keepGoing = true;
    options.files = std::move(files);
    return options;
  }

  std::string m_folder;
};

// A hash takes from the listing that a file is a regular one and asks only
// whether it may be read; anything the listing could not see is opened as
// before. Each refusal names the call that refused it.
TEST_F(FileChecksTest, AHashAsksOfAListedFileOnlyThatItMayBeRead) {
  const std::string kept = Make("kept");
  const std::string gone = Make("gone");
  const std::string missing = m_folder + "/missing";
  fs::create_symlink(kept, m_folder + "/link");
  const CliOptions options = Hash({kept, gone, missing, m_folder + "/link"});
  const WorkList list = BuildWorkList(options);
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_TRUE(list.items[0].regular);
  EXPECT_TRUE(list.items[1].regular);
  EXPECT_FALSE(list.items[2].regular) << "nothing there to list";
  EXPECT_FALSE(list.items[3].regular) << "a link, opened to see what it names";

  // Gone between the listing and the checks.
  fs::remove(gone);
  const std::vector<RefusedFile> refused = CheckFilesBeforeStart(options, list);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].item, 1u);
  EXPECT_EQ(refused[0].line, "lockwren-cli: " + gone +
                                 ": No such file or directory (Error Code 2 ENOENT, faccessat)");
  EXPECT_EQ(refused[1].item, 2u);
  EXPECT_EQ(refused[1].line,
            "lockwren-cli: " + missing + ": No such file or directory (Error Code 2 ENOENT, open)");
}

TEST_F(FileChecksTest, AHashRefusesAFileItMayNotReadBeforeItStarts) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const std::string secret = Make("secret");
  fs::permissions(secret, fs::perms::none);
  const CliOptions options = Hash({Make("open"), secret});
  const std::vector<RefusedFile> refused = CheckFilesBeforeStart(options, BuildWorkList(options));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].item, 1u);
  EXPECT_EQ(refused[0].line,
            "lockwren-cli: " + secret + ": Permission denied (Error Code 13 EACCES, faccessat)");
}

}  // namespace
