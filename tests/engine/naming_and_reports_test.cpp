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
  ReportFailure(presenter, platform::StatusError(0xC0FFEE00), FailureSite::Decrypt);
  ReportFailure(presenter, Errno(EEXIST), FailureSite::CreateTarget);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(platform::CodeNumber(reports[0].code), 0xC0FFEE00u);
  EXPECT_EQ(reports[0].text, "");
  EXPECT_EQ(reports[0].function, "BCryptDecrypt");
  EXPECT_EQ(reports[1].code, Errno(EEXIST));
  EXPECT_EQ(reports[1].text, "File exists");
  EXPECT_EQ(reports[1].function, "CreateFile");
}

}  // namespace

#include "engine/outcome_texts.h"

namespace {

TEST(FileNamesTest, NamesThatDoNotComeBackAreKnownBeforehand) {
  struct Row {
    const char* path;
    const char* comesBackAs;
  };
  for (const Row row : {Row{"/home/u/.ssh/id_ed25519", "id.ed25519"},
                        Row{"/home/u/.ssh/known_hosts", "known.hosts"}, Row{"my_notes", "my.notes"},
                        Row{"trailing_", "trailing."}, Row{"/docs/report.pdf", "report.pdf"},
                        Row{"my_notes.txt", "my_notes.txt"}, Row{"README", "README"},
                        Row{".profile", ".profile"}, Row{"archive.tar.gz", "archive.tar.gz"}}) {
    EXPECT_EQ(NameAfterRoundTrip(row.path), row.comesBackAs) << row.path;
  }
  EXPECT_EQ(NameChangeNotice("id_ed25519", "id.ed25519", 1),
            "id_ed25519 will come back as id.ed25519 when decrypted: format 1 does not keep "
            "names; format 2 keeps them");
  EXPECT_EQ(NameChangeNotice("known_hosts", "known.hosts", 3),
            "known_hosts will come back as known.hosts when decrypted, and 2 other names will "
            "change too: format 1 does not keep names; format 2 keeps them");
  EXPECT_NE(NameChangeNotice("a_b", "a.b", 2).find("1 other name will"), std::string::npos);
}

TEST(OutcomeTextsTest, ACancelledWipeTellsHowFarItGot) {
  EXPECT_EQ(WipeCancelledText(1, 3, 12),
            "cancelled during pass 1 of 3 at 12 %; the file was deleted");
  EXPECT_EQ(WipeCancelledText(3, 3, 0),
            "cancelled during pass 3 of 3 at 0 %; the file was deleted");
  EXPECT_EQ(WipeCancelledText(0, 3, 0), "cancelled") << "stopped before the file was touched";
}

// Where errno misleads, or the failure is not the named file's own.
class PlainReasonTest : public EngineTest {};

TEST_F(PlainReasonTest, SaysWhatIsWrongWhereTheSystemsTextMisleads) {
  WriteBytes(Path("file"), RandomBytes(10));
  std::filesystem::create_hard_link(Path("file"), Path("second"));
  std::filesystem::create_symlink(Path("file"), Path("link"));
  std::filesystem::create_directory(Path("folder"));
  std::filesystem::create_directory_symlink(Path("folder"), Path("folderlink"));
  const auto status = [](platform::Status value) { return platform::StatusError(value); };
  struct Row {
    std::int32_t operation;
    std::string source, target;
    std::error_code code;
    FailureSite site;
    std::string reason;
  };
  const Row rows[] = {
      {OPERATION_ENCRYPT, Path("notes.txt"), Path("notes_txt.lwx"), Errno(EEXIST),
       FailureSite::CreateTarget, "notes_txt.lwx already exists; rename or remove it first"},
      {OPERATION_DECRYPT, Path("notes_txt.lwx"), Path("notes.txt"), Errno(EEXIST),
       FailureSite::TargetNameTaken, "notes.txt already exists; rename or remove it first"},
      {OPERATION_WIPE, Path("link"), "", Errno(ELOOP), FailureSite::CheckWipeTarget,
       "is a symbolic link; not followed"},
      {OPERATION_WIPE, Path("folderlink").string() + "/", "", Errno(ELOOP),
       FailureSite::CheckWipeTarget, "is a symbolic link; not followed"},
      // A loop in the folders on the way is no link of the user's naming.
      {OPERATION_WIPE, Path("missing"), "", Errno(ELOOP), FailureSite::CheckWipeTarget, ""},
      {OPERATION_WIPE, Path("file"), "", Errno(EMLINK), FailureSite::WipeHardLinked,
       "has 2 hard links; refused, since wiping it would not remove the data"},
      {OPERATION_DECRYPT, Path("file"), Path("x"), Errno(EINVAL), FailureSite::SourceSizeImpossible,
       "is not a Lockwren file"},
      {OPERATION_VERIFY, Path("file.lwx"), "", Errno(EINVAL), FailureSite::SourceSizeImpossible,
       "is not a Lockwren file"},
      {OPERATION_DECRYPT, Path("photo.jpg"), Path("photo"),
       status(platform::kStatusAuthTagMismatch), FailureSite::Decrypt,
       "is not a Lockwren file, or the password is wrong"},
      // A .lwx file that does not open: the password, or damage.
      {OPERATION_DECRYPT, Path("a_b.lwx"), Path("a.b"), status(platform::kStatusAuthTagMismatch),
       FailureSite::Decrypt, ""},
      {OPERATION_ENCRYPT, Path("huge"), Path("huge.lwx"), Errno(EFBIG), FailureSite::SourceTooLarge,
       "is too large: format 1 holds files of up to 64 GiB"},
      {OPERATION_WIPE, Path("file"), "", Errno(ENOSPC), FailureSite::Overwrite,
       "No space left on device; the file was kept, not deleted"},
      {OPERATION_WIPE, Path("file"), "", Errno(EIO), FailureSite::SyncOverwrite,
       "Input/output error; the file was kept, not deleted"},
      // The words of the system say it.
      {OPERATION_ENCRYPT, Path("missing"), Path("missing.lwx"), Errno(ENOENT),
       FailureSite::OpenSource, ""},
      {OPERATION_WIPE, Path("file"), "", Errno(EACCES), FailureSite::CheckFolderWritable, ""},
      {OPERATION_HASH, Path("file"), "", Errno(EIO), FailureSite::ReadSource, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source + " " + NamesOf(row.site).linuxCall);
    const FailureReport report = MakeFailureReport(row.code, row.site);
    EXPECT_EQ(PlainReason(row.operation, row.source, row.target, report), row.reason);
  }
}

}  // namespace
