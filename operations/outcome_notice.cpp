// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/outcome_notice.h"

#include "engine/operation.h"
#include "resources/text_format.h"

namespace operations {

DesktopNotice FinishedNotice(std::int32_t operation, int done, const QString& name) {
  using namespace res::text;
  DesktopNotice notice;
  switch (operation) {
    case OPERATION_ENCRYPT:
      notice.title = res::LoadString(res::IDS_NOTICE_ENCRYPTED);
      notice.body = done == 1 ? res::Format(kNoticeOneEncrypted, name)
                              : res::Format(kNoticeManyEncrypted, done);
      break;
    case OPERATION_DECRYPT:
      notice.title = res::LoadString(res::IDS_NOTICE_DECRYPTED);
      notice.body = done == 1 ? res::Format(kNoticeOneDecrypted, name)
                              : res::Format(kNoticeManyDecrypted, done);
      break;
    case OPERATION_WIPE:
      notice.title = res::LoadString(res::IDS_NOTICE_WIPED);
      notice.body =
          done == 1 ? res::Format(kNoticeOneWiped, name) : res::Format(kNoticeManyWiped, done);
      break;
    default:
      notice.title = res::LoadString(res::IDS_NOTICE_HASHED);
      notice.body = res::Format(kNoticeHashCopied, name);
      break;
  }
  return notice;
}

DesktopNotice FailedNotice(std::int32_t operation, const QString& failure,
                           const QString& batchOutcome) {
  DesktopNotice notice;
  notice.failed = true;
  switch (operation) {
    case OPERATION_ENCRYPT:
      notice.title = res::LoadString(res::IDS_NOTICE_ENCRYPT_FAILED);
      break;
    case OPERATION_DECRYPT:
      notice.title = res::LoadString(res::IDS_NOTICE_DECRYPT_FAILED);
      break;
    case OPERATION_WIPE:
      notice.title = res::LoadString(res::IDS_NOTICE_WIPE_FAILED);
      break;
    default:
      notice.title = res::LoadString(res::IDS_NOTICE_HASH_FAILED);
      break;
  }
  notice.body = failure;
  if (!batchOutcome.isEmpty()) notice.body += QLatin1Char('\n') + batchOutcome;
  return notice;
}

}  // namespace operations
