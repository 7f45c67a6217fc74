// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/properties_dlg.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <array>
#include <cerrno>
#include <cstdint>

#include "engine/file_names.h"
#include "engine/lwx2_header.h"
#include "panes/path_bytes.h"
#include "panes/shell_list_model.h"
#include "platform/error.h"
#include "resources/strings.h"
#include "resources/text_format.h"

namespace panes {
namespace {

constexpr int kPermissionBits = 9;

int UnixMode(QFileDevice::Permissions permissions) {
  // Qt's flags keep the owner's bits apart from the user's: the owner's,
  // the group's and the others' make the mode.
  const std::pair<QFileDevice::Permission, int> bits[] = {
      {QFileDevice::ReadOwner, 0400},  {QFileDevice::WriteOwner, 0200},
      {QFileDevice::ExeOwner, 0100},   {QFileDevice::ReadGroup, 0040},
      {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
      {QFileDevice::ReadOther, 0004},  {QFileDevice::WriteOther, 0002},
      {QFileDevice::ExeOther, 0001},
  };
  int mode = 0;
  for (const auto& [flag, bit] : bits)
    if (permissions & flag) mode |= bit;
  return mode;
}

}  // namespace

QString EncryptionText(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  std::array<std::uint8_t, lwx2::kHeaderLength> header{};
  const qint64 got = file.open(QIODevice::ReadOnly)
                         ? file.read(reinterpret_cast<char*>(header.data()), header.size())
                         : -1;
  const bool format2 = got >= 0 && lwx2::HasMagic({header.data(), size_t(got)});
  if (!format2) {
    // Format 1 has no header to tell it by: only the name says it is ours.
    return HasEncryptedExtension(path.toStdString()) ? res::LoadString(res::IDS_FORMAT_1_FILE)
                                                     : QString();
  }
  // The header is read as a decryption reads it, without the password.
  lwx2::Header fields;
  std::error_code status = platform::StatusError(platform::kStatusDamagedFile);
  if (got == static_cast<qint64>(header.size())) status = lwx2::ReadHeader(header, &fields);
  if (status)
    return res::LoadString(res::IDS_FORMAT_2_UNREADABLE)
        .arg(QString::fromStdString(platform::SystemText(status)));
  return res::LoadString(res::IDS_FORMAT_2_FILE)
      .arg(fields.cost.memoryKiB / 1024.0)
      .arg(fields.cost.passes)
      .arg(fields.cost.lanes);
}

QString PermissionsText(int unixMode) {
  static const char kLetters[] = "rwxrwxrwx";
  QString text = QStringLiteral("-");
  for (int i = 0; i < kPermissionBits; ++i)
    text +=
        (unixMode & (1 << (kPermissionBits - 1 - i))) ? QLatin1Char(kLetters[i]) : QLatin1Char('-');
  return text + QStringLiteral(" (%1)").arg(unixMode, 3, 8, QLatin1Char('0'));
}

CPropertiesDlg::CPropertiesDlg(const QByteArray& path, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PropertiesDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QString name = QFile::decodeName(NameOfPath(path));
  setWindowTitle(res::Format(res::text::kPropertiesTitle, name));
  auto* layout = new QVBoxLayout(this);
  m_form = new QFormLayout;
  m_form->setLabelAlignment(Qt::AlignRight);
  layout->addLayout(m_form);

  AddRow(res::IDS_PROPERTY_NAME, name);
  AddRow(res::IDS_PROPERTY_FOLDER, QFile::decodeName(ParentPath(path)));
  const QFileInfo info(QFile::decodeName(path));
  if (!info.exists()) {
    layout->addWidget(new QLabel(
        res::Format(res::text::kPropertiesUnreadable,
                    QString::fromStdString(platform::SystemText(platform::ErrnoError(ENOENT))))));
  } else {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    AddRow(
        res::IDS_PROPERTY_SIZE,
        res::Format(res::text::kSizeInBytes, locale.toString(static_cast<qlonglong>(info.size()))));
    ListEntry entry;
    entry.name = NameOfPath(path);
    entry.display = name;
    AddRow(res::IDS_PROPERTY_TYPE, ShellListModel::TypeText(entry));
    AddRow(res::IDS_PROPERTY_MODIFIED, locale.toString(info.lastModified(), QLocale::LongFormat));
    AddRow(res::IDS_PROPERTY_PERMISSIONS, PermissionsText(UnixMode(info.permissions())));
    const QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    const QString group = info.group().isEmpty() ? QString::number(info.groupId()) : info.group();
    AddRow(res::IDS_PROPERTY_OWNER, QStringLiteral("%1 (%2)").arg(owner, group));
    if (const QString encryption = EncryptionText(path); !encryption.isEmpty())
      AddRow(res::IDS_PROPERTY_ENCRYPTION, encryption);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CPropertiesDlg::AddRow(unsigned labelId, const QString& value) {
  auto* field = new QLabel(value);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_form->addRow(res::LoadString(labelId), field);
}

QString CPropertiesDlg::Value(const QString& label) const {
  for (int row = 0; row < m_form->rowCount(); ++row) {
    auto* name = qobject_cast<QLabel*>(m_form->itemAt(row, QFormLayout::LabelRole)->widget());
    auto* field = qobject_cast<QLabel*>(m_form->itemAt(row, QFormLayout::FieldRole)->widget());
    if (name && field && name->text() == label) return field->text();
  }
  return {};
}

void ShowPropertiesDialog(const QUrl& url, QWidget* window) {
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  auto* dialog = new CPropertiesDlg(path, window ? window->window() : nullptr);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace panes
