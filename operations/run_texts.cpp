// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/run_texts.h"

#include <QFile>
#include <QStringList>
#include <string>

#include "engine/file_names.h"
#include "engine/operation.h"
#include "operations/c_task_dlg.h"
#include "platform/paths.h"
#include "resources/text_format.h"

namespace operations {

QString WhatWasDone(std::int32_t operation, std::size_t files) {
  const auto count = static_cast<int>(files);
  switch (operation) {
    case OPERATION_ENCRYPT:
      return count == 1 ? res::LoadString(res::IDS_ENCRYPTED_ONE)
                        : res::Format(res::text::kEncryptedMany, count);
    case OPERATION_DECRYPT:
      return count == 1 ? res::LoadString(res::IDS_DECRYPTED_ONE)
                        : res::Format(res::text::kDecryptedMany, count);
    case OPERATION_WIPE:
      return count == 1 ? res::LoadString(res::IDS_WIPED_ONE)
                        : res::Format(res::text::kWipedMany, count);
    default:
      return {};
  }
}

QString WipeCancelledText(const QByteArray& path, int pass, int passes, int percent,
                          std::size_t wipedBefore, std::size_t notStarted) {
  QStringList lines;
  if (!path.isEmpty())
    lines << DisplayName(path)
          << (pass > 0 ? res::Format(res::text::kWipeCancelledAt, pass, passes, percent)
                       : res::LoadString(res::IDS_WIPE_CANCELLED_UNTOUCHED));
  if (wipedBefore > 0) lines << WhatWasDone(OPERATION_WIPE, wipedBefore);
  if (notStarted == 1) lines << res::LoadString(res::IDS_NOT_TOUCHED_ONE);
  if (notStarted > 1)
    lines << res::Format(res::text::kNotTouchedMany, static_cast<int>(notStarted));
  return lines.join(QLatin1Char('\n'));
}

QString NameChangeNote(const std::vector<QByteArray>& files) {
  std::size_t changing = 0;
  QString name, comesBackAs;
  for (const QByteArray& file : files) {
    const std::string path = file.toStdString();
    const std::string after = NameAfterRoundTrip(path);
    const std::string_view before = platform::NameOf(path);
    if (after == before) continue;
    if (changing++ > 0) continue;
    name = QFile::decodeName(QByteArray(before.data(), static_cast<qsizetype>(before.size())));
    comesBackAs = QFile::decodeName(QByteArray::fromStdString(after));
  }
  if (changing == 0) return {};
  if (changing == 1) return res::Format(res::text::kNameBackOne, name, comesBackAs);
  if (changing == 2) return res::Format(res::text::kNameBackTwo, name, comesBackAs);
  return res::Format(res::text::kNameBackMany, name, comesBackAs, static_cast<int>(changing - 1));
}

}  // namespace operations
