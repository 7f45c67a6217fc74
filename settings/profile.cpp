// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/profile.h"

#include <QCoreApplication>
#include <QSettings>

#include "platform/folders.h"
#include "resources/strings.h"

namespace settings {
namespace {

QString KeyOf(const QString& section, const QString& entry) {
  QString key = QStringLiteral("Workspace/");
  if (!section.isEmpty()) key += section + QLatin1Char('/');
  return key + entry;
}

QSettings OpenSettings() {
  return QSettings(res::LoadString(res::IDS_COMPANY), res::LoadString(res::AFX_IDS_APP_TITLE));
}

}  // namespace

void SetSettingsIdentity() {
  QCoreApplication::setOrganizationName(res::LoadString(res::IDS_COMPANY));
  QCoreApplication::setApplicationName(res::LoadString(res::AFX_IDS_APP_TITLE));
}

int GetSectionInt(const QString& section, const QString& entry, int defaultValue) {
  const QVariant value = OpenSettings().value(KeyOf(section, entry));
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  const int n = value.toString().trimmed().toInt(&ok);
  return ok ? n : defaultValue;
}

bool WriteSectionInt(const QString& section, const QString& entry, int value) {
  QSettings settings = OpenSettings();
  settings.setValue(KeyOf(section, entry), value);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

std::optional<QByteArray> GetSectionBinary(const QString& section, const QString& entry) {
  const QVariant value = OpenSettings().value(KeyOf(section, entry));
  if (!value.isValid() || value.typeId() != QMetaType::QByteArray) return std::nullopt;
  return value.toByteArray();
}

bool WriteSectionBinary(const QString& section, const QString& entry, const QByteArray& bytes) {
  QSettings settings = OpenSettings();
  settings.setValue(KeyOf(section, entry), bytes);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

int GetInt(const QString& entry, int defaultValue) {
  return GetSectionInt(QString(), entry, defaultValue);
}

std::optional<QByteArray> ReadInitialFolder() {
  std::optional<QByteArray> bytes =
      GetSectionBinary(QStringLiteral("Options"), QStringLiteral("InitialFolder"));
  if (!bytes || bytes->size() < 2 || !bytes->endsWith('\0')) return std::nullopt;
  QByteArray path = bytes->left(bytes->size() - 1);
  if (path.contains('\0') || !path.startsWith('/')) return std::nullopt;
  if (platform::CheckFolder(path.constData())) return std::nullopt;
  return path;
}

void WriteInitialFolder(const QByteArray& path) {
  QByteArray bytes = path;
  bytes.append('\0');
  WriteSectionBinary(QStringLiteral("Options"), QStringLiteral("InitialFolder"), bytes);
}

bool ReadTaskDlgAutoClose() {
  return GetSectionInt(QStringLiteral("Options"), QStringLiteral("TaskDlgAutoClose"), 0) == 1;
}

void WriteTaskDlgAutoClose(bool autoClose) {
  WriteSectionInt(QStringLiteral("Options"), QStringLiteral("TaskDlgAutoClose"), autoClose ? 1 : 0);
}

}  // namespace settings

namespace settings {

int ReadWipingPasses() {
  constexpr int kDefaultPasses = 3;
  return GetSectionInt(QStringLiteral("Options"), QStringLiteral("WipingPasses"), kDefaultPasses);
}

void WriteWipingPasses(int passes) {
  WriteSectionInt(QStringLiteral("Options"), QStringLiteral("WipingPasses"), passes);
}

bool ReadConfirmWipe() {
  // Only a stored 0 turns the question off: anything else, garbage
  // included, keeps asking.
  return GetSectionInt(QStringLiteral("Options"), QStringLiteral("ConfirmWipe"), 1) != 0;
}

void WriteConfirmWipe(bool confirm) {
  WriteSectionInt(QStringLiteral("Options"), QStringLiteral("ConfirmWipe"), confirm ? 1 : 0);
}

namespace {
// The window's show state as stored: 1 normal, 3 maximised.
constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;
}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement() {
  QSettings settings = OpenSettings();
  const QVariant rect =
      settings.value(KeyOf(QStringLiteral("WindowPlacement"), QStringLiteral("MainWindowRect")));
  if (!rect.isValid() || !rect.toRect().isValid()) return std::nullopt;
  const int show =
      settings
          .value(KeyOf(QStringLiteral("WindowPlacement"), QStringLiteral("ShowCmd")), kShowNormal)
          .toInt();
  return WindowPlacement{rect.toRect(), show == kShowMaximized};
}

void WriteWindowPlacement(const WindowPlacement& placement) {
  QSettings settings = OpenSettings();
  const QString section = QStringLiteral("WindowPlacement");
  settings.setValue(KeyOf(section, QStringLiteral("MainWindowRect")), placement.rect);
  settings.setValue(KeyOf(section, QStringLiteral("Flags")), 0);
  settings.setValue(KeyOf(section, QStringLiteral("ShowCmd")),
                    placement.maximized ? kShowMaximized : kShowNormal);
}

}  // namespace settings

namespace settings {

int ReadFileFormat() {
  return GetSectionInt(QStringLiteral("Options"), QStringLiteral("FileFormat"), 1) == 2 ? 2 : 1;
}

void WriteFileFormat(int format) {
  WriteSectionInt(QStringLiteral("Options"), QStringLiteral("FileFormat"), format == 2 ? 2 : 1);
}

}  // namespace settings
