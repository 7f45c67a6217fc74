// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/outcome_texts.h"

#include <cerrno>
#include <utility>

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

PlainReasonParts Parts(ReasonKind kind, std::string name = {}, std::uint64_t count = 0,
                       std::string words = {}) {
  return PlainReasonParts{kind, std::move(name), count, std::move(words)};
}

}  // namespace

PlainReasonParts ClassifyFailure(std::int32_t operation, const std::string& source,
                                 const std::string& target, const FailureReport& report) {
  const bool writes = operation == OPERATION_ENCRYPT || operation == OPERATION_DECRYPT;
  if (writes && Is(report, EEXIST) && !target.empty() &&
      (report.site == FailureSite::CreateTarget || report.site == FailureSite::TargetNameTaken))
    return Parts(ReasonKind::TargetExists, std::string(platform::NameOf(target)));
  if (Is(report, ELOOP) && IsLink(source)) return Parts(ReasonKind::SymbolicLink);
  if (Is(report, EMLINK)) {
    const std::uint64_t names = platform::HardLinkCount(source);
    return Parts(ReasonKind::HardLinks, {}, names > 1 ? names : 0);
  }
  if (Reads(operation) && (report.site == FailureSite::SourceSizeImpossible ||
                           report.site == FailureSite::SourceTooLarge))
    return Parts(ReasonKind::NotLockwrenFile);
  if (Reads(operation) && !HasEncryptedExtension(source) && platform::IsStatus(report.code) &&
      platform::CodeNumber(report.code) == platform::kStatusAuthTagMismatch)
    return Parts(ReasonKind::NotLockwrenOrWrongKey);
  if (operation == OPERATION_ENCRYPT && Is(report, EFBIG))
    return Parts(ReasonKind::TooLargeForFormat1);
  // A pass that could not write or sync leaves the file in place.
  if (operation == OPERATION_WIPE &&
      (report.site == FailureSite::Overwrite || report.site == FailureSite::SyncOverwrite ||
       report.site == FailureSite::GenRandom))
    return Parts(ReasonKind::WipeKeptFile, {}, 0, Sentence(report.text));
  return Parts(ReasonKind::None);
}

std::string PlainReason(std::int32_t operation, const std::string& source,
                        const std::string& target, const FailureReport& report) {
  const PlainReasonParts parts = ClassifyFailure(operation, source, target, report);
  switch (parts.kind) {
    case ReasonKind::None:
      return {};
    case ReasonKind::TargetExists:
      return parts.name + " already exists; rename or remove it first";
    case ReasonKind::SymbolicLink:
      return "is a symbolic link; not followed";
    case ReasonKind::HardLinks:
      return "has " + (parts.count > 1 ? std::to_string(parts.count) : std::string("other")) +
             " hard links; refused, since wiping it would not remove the data";
    case ReasonKind::NotLockwrenFile:
      return "is not a Lockwren file";
    case ReasonKind::NotLockwrenOrWrongKey:
      return "is not a Lockwren file, or the password is wrong";
    case ReasonKind::TooLargeForFormat1:
      return "is too large: format 1 holds files of up to 64 GiB";
    case ReasonKind::WipeKeptFile:
      return (parts.words.empty() ? std::string("Failed") : parts.words) +
             "; the file was kept, not deleted";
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
