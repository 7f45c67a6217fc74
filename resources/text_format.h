// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered texts with printf-style fields (%d, %s, %X, %%), filled in through
// one typed helper. Each text with fields is declared once below with the
// types of its arguments: a call with other arguments does not compile, and
// a test holds every declaration against the fields its text really has.
#pragma once

#include <QString>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "resources/strings.h"

namespace res {

// What a field takes: 'i' a whole number (%d, %i, %u, %x, %X), 's' a text (%s).
using FieldKinds = std::string;

// The kinds of a text's fields, in order; nothing when a field is of a form
// this program does not use.
std::optional<FieldKinds> FieldKindsOf(const QString& text);

// One argument: a whole number or a text.
using FieldValue = std::variant<long long, unsigned long long, QString>;

// The text with its fields filled in; nothing when the arguments do not fit
// the fields (another number of them, or a text for a number).
std::optional<QString> FillFields(const QString& text, const std::vector<FieldValue>& values);

template <typename T>
constexpr char FieldKindOf() {
  if constexpr (std::is_integral_v<T>)
    return 'i';
  else
    return 's';
}

// A numbered text whose fields take Args, in order.
template <typename... Args>
struct Text {
  unsigned id;
  static FieldKinds Kinds() { return FieldKinds{FieldKindOf<Args>()...}; }
};

template <typename T>
FieldValue ToFieldValue(const T& value) {
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    return static_cast<long long>(value);
  else if constexpr (std::is_integral_v<T>)
    return static_cast<unsigned long long>(value);
  else
    return QString(value);
}

// Fills in the text's fields with exactly the declared argument types.
template <typename... Args>
QString Format(Text<Args...> text, const std::type_identity_t<Args>&... args) {
  const QString pattern = LoadString(text.id);
  std::optional<QString> filled = FillFields(pattern, {ToFieldValue<Args>(args)...});
  // A declaration that disagrees with its text is caught by the texts' test;
  // the text is shown unfilled rather than garbled.
  return filled ? *filled : pattern;
}

// Every text with fields: name, number, argument types.
#define LOCKWREN_TEXTS_WITH_FIELDS(X)                          \
  X(kPercentComplete, IDS_PERCENT_COMPLETE, int)               \
  X(kWipingPass, IDS_WIPING_PASS, int, int)                    \
  X(kFunctionFailed, IDS_FUNCTION_FAILED, QString)             \
  X(kErrorCode, IDS_ERROR_CODE, std::uint32_t)                 \
  X(kErrnoCode, IDS_ERRNO_CODE, int, QString)                  \
  X(kErrnoCodeUnnamed, IDS_ERRNO_CODE_UNNAMED, int)            \
  X(kWipeOneFile, IDS_WIPE_ONE_FILE, QString)                  \
  X(kWipeFiles, IDS_WIPE_FILES, int)                           \
  X(kWipeOverwriteOne, IDS_WIPE_OVERWRITE_ONE, QString)        \
  X(kWipeOverwriteMany, IDS_WIPE_OVERWRITE_MANY, QString)      \
  X(kWipeNTimes, IDS_WIPE_N_TIMES, int)                        \
  X(kCopyOnWriteSome, IDS_COPY_ON_WRITE_SOME, QString)         \
  X(kAndMoreFiles, IDS_AND_MORE_FILES, int)                    \
  X(kFolderUnreadable, IDS_FOLDER_UNREADABLE, QString)         \
  X(kUnknownType, IDS_UNKNOWN_TYPE, QString)                   \
  X(kPropertiesTitle, IDS_PROPERTIES_TITLE, QString)           \
  X(kSizeInBytes, IDS_SIZE_IN_BYTES, QString)                  \
  X(kPropertiesUnreadable, IDS_PROPERTIES_UNREADABLE, QString) \
  X(kLeftOutMany, IDS_LEFT_OUT_MANY, int)                      \
  X(kHashOneFile, IDS_HASH_ONE_FILE, int)                      \
  X(kFileFailed, IDS_FILE_FAILED, QString, QString)            \
  X(kReasonTargetExists, IDS_REASON_TARGET_EXISTS, QString)    \
  X(kReasonSymbolicLink, IDS_REASON_SYMBOLIC_LINK, QString)    \
  X(kReasonHardLinks, IDS_REASON_HARD_LINKS, QString, int)     \
  X(kReasonOtherLinks, IDS_REASON_OTHER_LINKS, QString)        \
  X(kReasonNotLockwren, IDS_REASON_NOT_LOCKWREN, QString)      \
  X(kReasonMaybePassword, IDS_REASON_MAYBE_PASSWORD, QString)  \
  X(kReasonTooLarge, IDS_REASON_TOO_LARGE, QString)            \
  X(kReasonWipeKept, IDS_REASON_WIPE_KEPT, QString, QString)   \
  X(kWipeKeptNoText, IDS_WIPE_KEPT_NO_TEXT, QString)           \
  X(kBatchNoneEncrypted, IDS_BATCH_NONE_ENCRYPTED, int)        \
  X(kBatchOneEncrypted, IDS_BATCH_ONE_ENCRYPTED, int)          \
  X(kBatchSomeEncrypted, IDS_BATCH_SOME_ENCRYPTED, int, int)   \
  X(kBatchNoneDecrypted, IDS_BATCH_NONE_DECRYPTED, int)        \
  X(kBatchOneDecrypted, IDS_BATCH_ONE_DECRYPTED, int)          \
  X(kBatchSomeDecrypted, IDS_BATCH_SOME_DECRYPTED, int, int)   \
  X(kBatchNoneWiped, IDS_BATCH_NONE_WIPED, int)                \
  X(kBatchOneWiped, IDS_BATCH_ONE_WIPED, int)                  \
  X(kBatchSomeWiped, IDS_BATCH_SOME_WIPED, int, int)           \
  X(kBatchStop, IDS_BATCH_STOP, QString, QString, QString)     \
  X(kBatchStopLast, IDS_BATCH_STOP_LAST, QString, QString)     \
  X(kBatchSomeNotStarted, IDS_BATCH_SOME_NOT_STARTED, int)     \
  X(kNoticeOneEncrypted, IDS_NOTICE_ONE_ENCRYPTED, QString)    \
  X(kNoticeManyEncrypted, IDS_NOTICE_MANY_ENCRYPTED, int)      \
  X(kNoticeOneDecrypted, IDS_NOTICE_ONE_DECRYPTED, QString)    \
  X(kNoticeManyDecrypted, IDS_NOTICE_MANY_DECRYPTED, int)      \
  X(kNoticeOneWiped, IDS_NOTICE_ONE_WIPED, QString)            \
  X(kNoticeManyWiped, IDS_NOTICE_MANY_WIPED, int)              \
  X(kNoticeHashCopied, IDS_NOTICE_HASH_COPIED, QString)        \
  X(kJobFileOf, IDS_JOB_FILE_OF, int, int)                     \
  X(kJobBytesOf, IDS_JOB_BYTES_OF, QString, QString)           \
  X(kJobTimeLeft, IDS_JOB_TIME_LEFT, QString)                  \
  X(kEncryptedMany, IDS_ENCRYPTED_MANY, int)                   \
  X(kDecryptedMany, IDS_DECRYPTED_MANY, int)                   \
  X(kWipedMany, IDS_WIPED_MANY, int)                           \
  X(kWipeCancelledAt, IDS_WIPE_CANCELLED_AT, int, int, int)    \
  X(kNotTouchedMany, IDS_NOT_TOUCHED_MANY, int)                \
  X(kNameBackOne, IDS_NAME_BACK_ONE, QString, QString)         \
  X(kNameBackTwo, IDS_NAME_BACK_TWO, QString, QString)         \
  X(kNameBackMany, IDS_NAME_BACK_MANY, QString, QString, int)

namespace text {
#define LOCKWREN_DECLARE_TEXT(name, id, ...) inline constexpr Text<__VA_ARGS__> name{id};
LOCKWREN_TEXTS_WITH_FIELDS(LOCKWREN_DECLARE_TEXT)
#undef LOCKWREN_DECLARE_TEXT
}  // namespace text

// What each declaration says, for the test that holds it against its text.
struct TextDeclaration {
  const char* name;
  unsigned id;
  FieldKinds kinds;
};
std::vector<TextDeclaration> TextsWithFields();

}  // namespace res
