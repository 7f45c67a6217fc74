// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/outcome_texts.h"

#include <cerrno>

#include "engine/file_names.h"
#include "engine/operation.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace {

bool Is(const FailureReport& report, int errnum) {
  return report.code == platform::ErrnoError(errnum);
}

bool Reads(std::int32_t operation) {
  return operation == OPERATION_DECRYPT || operation == OPERATION_VERIFY;
}

bool IsLink(const std::string& path) {
  platform::EntryKind kind = platform::EntryKind::Regular;
  bool linksToFolder = false;
  const std::string named(platform::WithoutTrailingSlashes(path));
  return !platform::EntryKindAt(named.c_str(), &kind, &linksToFolder) &&
         kind == platform::EntryKind::Link;
}

// The system's text as part of a sentence: no closing full stop.
std::string Sentence(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
    text.pop_back();
  return text;
}

}  // namespace

std::string PlainReason(std::int32_t operation, const std::string& source,
                        const std::string& target, const FailureReport& report) {
  const bool writes = operation == OPERATION_ENCRYPT || operation == OPERATION_DECRYPT;
  if (writes && Is(report, EEXIST) && !target.empty() &&
      (report.site == FailureSite::CreateTarget || report.site == FailureSite::TargetNameTaken))
    return std::string(platform::NameOf(target)) + " already exists; rename or remove it first";
  if (Is(report, ELOOP) && IsLink(source)) return "is a symbolic link; not followed";
  if (Is(report, EMLINK)) {
    const std::uint64_t names = platform::HardLinkCount(source);
    return "has " + (names > 1 ? std::to_string(names) : std::string("other")) +
           " hard links; refused, since wiping it would not remove the data";
  }
  if (Reads(operation) && (report.site == FailureSite::SourceSizeImpossible ||
                           report.site == FailureSite::SourceTooLarge))
    return "is not a Lockwren file";
  if (Reads(operation) && !HasEncryptedExtension(source) && platform::IsStatus(report.code) &&
      platform::CodeNumber(report.code) == platform::kStatusAuthTagMismatch)
    return "is not a Lockwren file, or the password is wrong";
  if (operation == OPERATION_ENCRYPT && Is(report, EFBIG))
    return "is too large: format 1 holds files of up to 64 GiB";
  // A pass that could not write or sync leaves the file in place.
  if (operation == OPERATION_WIPE &&
      (report.site == FailureSite::Overwrite || report.site == FailureSite::SyncOverwrite ||
       report.site == FailureSite::GenRandom)) {
    const std::string words = Sentence(report.text);
    return (words.empty() ? std::string("Failed") : words) + "; the file was kept, not deleted";
  }
  return {};
}

std::string WipeCancelledText(int pass, int passes, int percent) {
  if (pass <= 0) return "cancelled";
  return "cancelled during pass " + std::to_string(pass) + " of " + std::to_string(passes) +
         " at " + std::to_string(percent) + " %; the file was deleted";
}

std::string NameChangeNotice(std::string_view name, std::string_view comesBackAs,
                             std::size_t count) {
  std::string text =
      std::string(name) + " will come back as " + std::string(comesBackAs) + " when decrypted";
  if (count > 1) {
    const std::size_t others = count - 1;
    text += ", and " + std::to_string(others) + (others == 1 ? " other name" : " other names") +
            " will change too";
  }
  return text + ": format 1 does not keep names; format 2 keeps them";
}
