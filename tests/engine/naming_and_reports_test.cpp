#include "engine/file_names.h"
#include "engine_test_support.h"
#include "platform/status.h"

using namespace testing_support;

namespace {

TEST(FileNamesTest, EncryptedAndDecryptedNames) {
  struct Row { const char* plain; const char* encrypted; const char* decrypted; };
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
  EXPECT_EQ(platform::SystemText(ENOENT), "No such file or directory");
  EXPECT_EQ(platform::SystemText(platform::kStatusAuthTagMismatch),
            "The computed authentication tag did not match the input authentication tag.");
  EXPECT_FALSE(platform::SystemText(platform::kStatusInvalidParameter).empty());
  EXPECT_FALSE(platform::SystemText(platform::kStatusNoMemory).empty());
  EXPECT_TRUE(platform::SystemText(0xC0FFEE00).empty());
}

TEST(ReportFailureTest, CodesWithoutTextShowNothing) {
  std::vector<FailureReport> reports;
  SetFailurePresenter([&](const FailureReport& report) { reports.push_back(report); });
  ReportFailure(0xC0FFEE00, "BCryptDecrypt");
  ReportFailure(EEXIST, "CreateFile");
  SetFailurePresenter(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, static_cast<std::uint32_t>(EEXIST));
  EXPECT_EQ(reports[0].text, "File exists");
  EXPECT_EQ(reports[0].function, "CreateFile");
}

}  // namespace
