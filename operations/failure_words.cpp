// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/failure_words.h"

#include "engine/operation.h"
#include "engine/outcome_texts.h"
#include "operations/system_texts.h"
#include "panes/path_bytes.h"
#include "panes/shell_list_model.h"
#include "resources/text_format.h"

namespace operations {
namespace {

// The system's text as the end of a sentence of ours: no closing full stop.
QString WithoutFullStop(QString text) {
  while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')) ||
         text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  return text;
}

QString DoneClause(std::int32_t operation, int total, int done) {
  using namespace res::text;
  switch (operation) {
    case OPERATION_ENCRYPT:
      if (done == 0) return res::Format(kBatchNoneEncrypted, total);
      if (done == 1) return res::Format(kBatchOneEncrypted, total);
      return res::Format(kBatchSomeEncrypted, done, total);
    case OPERATION_DECRYPT:
      if (done == 0) return res::Format(kBatchNoneDecrypted, total);
      if (done == 1) return res::Format(kBatchOneDecrypted, total);
      return res::Format(kBatchSomeDecrypted, done, total);
    case OPERATION_WIPE:
      if (done == 0) return res::Format(kBatchNoneWiped, total);
      if (done == 1) return res::Format(kBatchOneWiped, total);
      return res::Format(kBatchSomeWiped, done, total);
    default:
      return {};
  }
}

}  // namespace

QString ShownFileName(const std::string& path) {
  return panes::DisplayName(panes::NameOfPath(panes::Bytes(path)));
}

QString ShortFileName(const std::string& path) {
  constexpr qsizetype kHead = 24, kTail = 15;
  const QString name = ShownFileName(path);
  if (name.size() <= kHead + kTail + 1) return name;
  return name.left(kHead) + QChar(0x2026) + name.right(kTail);
}

QString FailedFileText(const FailedFile& file, const FailureReport& report) {
  using namespace res::text;
  const PlainReasonParts reason = ClassifyFailure(file.operation, file.source, file.target, report);
  const QString name = ShownFileName(file.source);
  switch (reason.kind) {
    case ReasonKind::TargetExists:
      return res::Format(kReasonTargetExists, ShownFileName(file.target));
    case ReasonKind::SymbolicLink:
      return res::Format(kReasonSymbolicLink, name);
    case ReasonKind::HardLinks:
      if (reason.count > 1)
        return res::Format(kReasonHardLinks, name, static_cast<int>(reason.count));
      return res::Format(kReasonOtherLinks, name);
    case ReasonKind::NotLockwrenFile:
      return res::Format(kReasonNotLockwren, name);
    case ReasonKind::NotLockwrenOrWrongKey:
      return res::Format(kReasonMaybePassword, name);
    case ReasonKind::TooLargeForFormat1:
      return res::Format(kReasonTooLarge, name);
    case ReasonKind::WipeKeptFile: {
      const QString words = WithoutFullStop(ShownSystemText(report));
      if (words.isEmpty()) return res::Format(kWipeKeptNoText, name);
      return res::Format(kReasonWipeKept, name, words);
    }
    case ReasonKind::None:
      break;
  }
  return res::Format(kFileFailed, name, ShownSystemText(report));
}

QString BatchOutcomeText(std::int32_t operation, int total, int done, const QString& failedName) {
  if (total <= 1 || done < 0 || done >= total) return {};
  const QString doneClause = DoneClause(operation, total, done);
  if (doneClause.isEmpty()) return {};
  const int notStarted = total - done - 1;
  if (notStarted == 0) return res::Format(res::text::kBatchStopLast, doneClause, failedName);
  const QString rest = notStarted == 1 ? res::LoadString(res::IDS_BATCH_ONE_NOT_STARTED)
                                       : res::Format(res::text::kBatchSomeNotStarted, notStarted);
  return res::Format(res::text::kBatchStop, doneClause, failedName, rest);
}

}  // namespace operations
