// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/system_texts.h"

#include <QCoreApplication>

#include "platform/error.h"

namespace operations {
namespace {

constexpr char kContext[] = "SystemTexts";

// The status codes' words exactly as the platform gives them, so that the
// catalogues hold them; looked up by that English text.
[[maybe_unused]] constexpr const char* kStatusWords[] = {
    QT_TRANSLATE_NOOP("SystemTexts", "The requested operation was unsuccessful."),
    QT_TRANSLATE_NOOP("SystemTexts", "An invalid parameter was passed to a service or function."),
    QT_TRANSLATE_NOOP("SystemTexts",
                      "Not enough virtual memory or paging file quota is available to complete "
                      "the specified operation."),
    QT_TRANSLATE_NOOP("SystemTexts",
                      "The size of the buffer is invalid for the specified operation."),
    QT_TRANSLATE_NOOP("SystemTexts",
                      "The computed authentication tag did not match the input authentication "
                      "tag."),
    QT_TRANSLATE_NOOP("SystemTexts", "The file changed while it was being encrypted"),
    QT_TRANSLATE_NOOP("SystemTexts", "The file changed while it was being decrypted"),
    QT_TRANSLATE_NOOP("SystemTexts", "The file changed while it was being hashed"),
    QT_TRANSLATE_NOOP("SystemTexts", "The file changed while it was being verified"),
    QT_TRANSLATE_NOOP("SystemTexts", "The file asks for more memory than Lockwren allows"),
    QT_TRANSLATE_NOOP("SystemTexts",
                      "The file is in a newer format than this version of Lockwren can read"),
    QT_TRANSLATE_NOOP("SystemTexts", "The file is damaged or cut short"),
    QT_TRANSLATE_NOOP("SystemTexts",
                      "A file in format 1 cannot be read from or written to a pipe: its tags "
                      "come at its end, so no byte could be checked before all of it was read"),
};

}  // namespace

QString ShownSystemText(const FailureReport& report) {
  if (platform::IsStatus(report.code)) {
    const std::string english = platform::SystemText(report.code);
    if (!english.empty() && report.text.compare(0, english.size(), english) == 0)
      return QCoreApplication::translate(kContext, english.c_str()) +
             QString::fromLocal8Bit(report.text.substr(english.size()));
  }
  return QString::fromLocal8Bit(report.text);
}

}  // namespace operations
