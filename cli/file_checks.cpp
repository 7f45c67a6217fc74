// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/file_checks.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>

#include "cli/report_lines.h"
#include "engine/failure.h"
#include "engine/file_names.h"
#include "engine/lwx2_header.h"
#include "engine/lwx_stream.h"
#include "engine/operation.h"
#include "engine/outcome_texts.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

struct Refusal {
  std::error_code code;
  FailureSite site;
  std::string reason;  // empty: the words the engine has for it
};

std::int32_t OperationOf(CliCommand command) {
  switch (command) {
    case CliCommand::Encrypt:
      return OPERATION_ENCRYPT;
    case CliCommand::Decrypt:
      return OPERATION_DECRYPT;
    case CliCommand::Verify:
      return OPERATION_VERIFY;
    case CliCommand::Hash:
      return OPERATION_HASH;
    default:
      return OPERATION_WIPE;
  }
}

class Checker {
 public:
  explicit Checker(const CliOptions& options) : m_options(options) {}

  // The line for a file that cannot be done; nullopt for one that can.
  std::optional<std::string> Check(const WorkItem& item) {
    const std::string& path = item.path;
    bool format2 = false;
    std::optional<Refusal> refusal = CheckSource(item, &format2);
    const std::string target = TargetOf(path, format2);
    if (!refusal && !target.empty()) refusal = CheckTarget(target);
    if (!refusal) {
      if (!target.empty()) m_targets.emplace(target, path);
      return std::nullopt;
    }
    const FailureReport report = MakeFailureReport(refusal->code, refusal->site);
    const std::string reason =
        refusal->reason.empty() ? PlainReason(OperationOf(m_options.command), path, target, report)
                                : refusal->reason;
    return FailureLine(path, report, reason);
  }

 private:
  std::optional<Refusal> CheckSource(const WorkItem& item, bool* format2) {
    const std::string& path = item.path;
    if (m_options.command == CliCommand::Wipe) return CheckWipe(path);
    if (m_options.IsStdin(path)) return std::nullopt;
    // Made by an earlier file of the run: it is there in its turn.
    if (m_targets.contains(path)) return std::nullopt;
    // A hash needs nothing of a file before its turn but that it may be
    // read; the listing has seen that it is a regular file. Opening it here
    // too would cost three calls a file, a fifth of hashing a small one.
    if (m_options.command == CliCommand::Hash && item.regular) {
      if (const std::error_code error = platform::CheckReadable(path))
        return Refusal{error, FailureSite::CheckSourceReadable, {}};
      return std::nullopt;
    }
    platform::FileDescriptor file;
    platform::FileIdentity identity;
    if (const std::error_code error = platform::OpenForReading(path, &file, &identity))
      return Refusal{error, FailureSite::OpenSource, {}};
    const auto size = static_cast<std::uint64_t>(identity.size);
    switch (m_options.command) {
      case CliCommand::Encrypt:
        if (m_options.format == 1 && size > lwx::kLargestPlainFile)
          return Refusal{platform::ErrnoError(EFBIG), FailureSite::SourceTooLarge, {}};
        return std::nullopt;
      case CliCommand::Decrypt:
      case CliCommand::Verify: {
        std::array<std::uint8_t, lwx2::kMagic.size()> start{};
        *format2 = !platform::ReadAt(file, start.data(), start.size(), 0) && lwx2::HasMagic(start);
        // A size no writer of format 1 makes: not a Lockwren file at all.
        if (!*format2 && !lwx::Layout::ForEncrypted(size))
          return Refusal{platform::ErrnoError(EINVAL), FailureSite::SourceSizeImpossible, {}};
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  // What the wipe would refuse before its first change, in the same order.
  static std::optional<Refusal> CheckWipe(const std::string& path) {
    if (const std::error_code error = platform::CheckRemovable(path))
      return Refusal{error,
                     platform::PathExists(path) ? FailureSite::CheckFolderWritable
                                                : FailureSite::CheckWipeTarget,
                     {}};
    if (const std::error_code error = platform::CheckWipeable(path))
      return Refusal{error,
                     error == platform::ErrnoError(EMLINK) ? FailureSite::WipeHardLinked
                                                           : FailureSite::CheckWipeTarget,
                     {}};
    return std::nullopt;
  }

  // The name the file is written under; empty when nothing is written or
  // the name is not known before the password is (a file in format 2
  // decrypts under the name sealed in it).
  std::string TargetOf(const std::string& path, bool format2) const {
    if (m_options.WritesStdout()) return {};
    if (m_options.command == CliCommand::Encrypt)
      return m_options.hasOutput ? m_options.output : EncryptedFileName(path);
    if (m_options.command != CliCommand::Decrypt) return {};
    if (m_options.hasOutput) return m_options.output;
    return format2 ? std::string() : DecryptedFileName(path);
  }

  std::optional<Refusal> CheckTarget(const std::string& target) const {
    const auto earlier = m_targets.find(target);
    if (earlier != m_targets.end())
      return Refusal{platform::ErrnoError(EEXIST), FailureSite::CreateTarget,
                     std::string(platform::NameOf(target)) + " is written for " + earlier->second +
                         " earlier in this run"};
    if (platform::PathExists(target))
      return Refusal{platform::ErrnoError(EEXIST), FailureSite::CreateTarget, {}};
    return std::nullopt;
  }

  const CliOptions& m_options;
  // The names earlier files of the run are written under, with their files.
  std::map<std::string, std::string> m_targets;
};

}  // namespace

std::vector<RefusedFile> CheckFilesBeforeStart(const CliOptions& options, const WorkList& list) {
  std::vector<RefusedFile> refused;
  Checker checker(options);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const WorkItem& item = list.items[i];
    if (item.kind != WorkItem::Kind::File) continue;
    if (std::optional<std::string> line = checker.Check(item))
      refused.push_back({i, std::move(*line)});
  }
  return refused;
}
