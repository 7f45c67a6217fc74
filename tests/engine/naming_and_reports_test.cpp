// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_names.h"
#include "engine_test_support.h"
#include "platform/error.h"

using namespace testing_support;

namespace {

TEST(FileNamesTest, EncryptedAndDecryptedNames) {
  struct Row {
    const char* plain;
    const char* encrypted;
    const char* decrypted;
  };
  const Row rows[] = {
      {"/docs/report.pdf", "/docs/report_pdf.lwx", "/docs/report.pdf"},
      {"/docs/README", "/docs/README.lwx", "/docs/README"},
      {"/docs/archive.tar.gz", "/docs/archive.tar_gz.lwx", "/docs/archive.tar.gz"},
      {"/docs/.profile", "/docs/_profile.lwx", "/docs/.profile"},
      {"/docs/a_b", "/docs/a_b.lwx", "/docs/a.b"},
      {"/docs/a_b.txt", "/docs/a_b_txt.lwx", "/docs/a_b.txt"},
      {"/my_docs/README", "/my_docs/README.lwx", "/my_docs/README"},
      {"/v1.2/notes", "/v1.2/notes.lwx", "/v1.2/notes"},
      {"relative.txt", "relative_txt.lwx", "relative.txt"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EncryptedFileName(row.plain), row.encrypted);
    EXPECT_EQ(DecryptedFileName(row.encrypted), row.decrypted);
  }
  EXPECT_EQ(DecryptedFileName("/docs/my_notes.lwx"), "/docs/my.notes");
  EXPECT_EQ(DecryptedFileName("/docs/UPPER.LWX"), "/docs/UPPER");
}

TEST(SystemTextTest, ErrnoAndStatusCodes) {
  using platform::StatusError;
  EXPECT_EQ(platform::SystemText(Errno(ENOENT)), "No such file or directory");
  EXPECT_EQ(platform::SystemText(StatusError(platform::kStatusAuthTagMismatch)),
            "The computed authentication tag did not match the input authentication tag.");
  EXPECT_FALSE(platform::SystemText(StatusError(platform::kStatusInvalidParameter)).empty());
  EXPECT_FALSE(platform::SystemText(StatusError(platform::kStatusNoMemory)).empty());
  EXPECT_TRUE(platform::SystemText(StatusError(0xC0FFEE00)).empty());
}

// The two domains never mix, even where the numbers could: errno 2 is not
// status 2, and a status keeps its 32 bits.
TEST(SystemTextTest, TheDomainTellsCodesApart) {
  const std::error_code errnoCode = Errno(ENOENT);
  const std::error_code status = platform::StatusError(static_cast<platform::Status>(ENOENT));
  EXPECT_NE(errnoCode, status);
  EXPECT_FALSE(platform::IsStatus(errnoCode));
  EXPECT_TRUE(platform::IsStatus(status));
  EXPECT_EQ(platform::CodeNumber(platform::StatusError(platform::kStatusAuthTagMismatch)),
            0xC000A002u);
  EXPECT_EQ(platform::ErrnoName(Errno(EEXIST)), "EEXIST");
  EXPECT_EQ(platform::ErrnoName(platform::StatusError(platform::kStatusAuthTagMismatch)), "");
}

TEST(ReportFailureTest, CodesWithoutTextStillReachThePresenter) {
  std::vector<FailureReport> reports;
  const FailurePresenter presenter = [&](const FailureReport& report) {
    reports.push_back(report);
  };
  ReportFailure(presenter, platform::StatusError(0xC0FFEE00), "BCryptDecrypt");
  ReportFailure(presenter, Errno(EEXIST), "CreateFile");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(platform::CodeNumber(reports[0].code), 0xC0FFEE00u);
  EXPECT_EQ(reports[0].text, "");
  EXPECT_EQ(reports[0].function, "BCryptDecrypt");
  EXPECT_EQ(reports[1].code, Errno(EEXIST));
  EXPECT_EQ(reports[1].text, "File exists");
  EXPECT_EQ(reports[1].function, "CreateFile");
}

}  // namespace
