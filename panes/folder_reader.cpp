// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/folder_reader.h"

#include <cerrno>
#include <cstring>

#include "panes/shell_list_model.h"
#include "platform/folders.h"
#include "platform/new_file.h"

namespace panes {

bool IsUnfinishedPart(const QByteArray& name) {
  return name.startsWith(platform::kHiddenPartPrefix) && name.endsWith(platform::kHiddenPartSuffix);
}

bool MayList(const ListFilter& filter, const char* name, std::optional<EntryKind> kind) {
  if (kind && *kind != EntryKind::Regular) return false;
  if (name[0] != '.') return true;
  if (!filter.showHidden) return false;
  const std::size_t length = std::strlen(name);
  return !IsUnfinishedPart(QByteArray::fromRawData(name, static_cast<qsizetype>(length)));
}

FolderEntry MakeEntry(const platform::FolderEntryInfo& info) {
  QByteArray name(info.name);
  QString display = DisplayName(name);
  return FolderEntry{std::move(name), info.kind,  info.linksToFolder, info.size,
                     info.modifiedMs, info.inode, std::move(display)};
}

int ReadFolder(const QByteArray& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  const int error =
      platform::ReadFolder(path.constData(), [entries](const platform::FolderEntryInfo& info) {
        entries->push_back(MakeEntry(info));
      }).value();
  if (error) entries->clear();
  return error;
}

int ReadFolder(const QByteArray& path, const ListFilter& filter,
               std::vector<FolderEntry>* entries) {
  entries->clear();
  platform::FolderCursor cursor(path.constData());
  const auto want = [&filter](const char* name, std::optional<EntryKind> kind) {
    return MayList(filter, name, kind);
  };
  const auto visit = [entries](const platform::FolderEntryInfo& info) {
    entries->push_back(MakeEntry(info));
  };
  while (cursor.Read(4096, want, visit)) {
  }
  const int error = cursor.error().value();
  if (error) entries->clear();
  return error;
}

int ReadSubfolders(const QByteArray& path, std::vector<QByteArray>* names) {
  names->clear();
  return platform::ReadSubfolders(path.constData(),
                                  [names](const char* name) { names->emplace_back(name); })
      .value();
}

int CheckFolder(const QByteArray& path) {
  if (path.isEmpty() || path.contains('\0')) return ENOENT;
  return platform::CheckFolder(path.constData()).value();
}

bool EntryExists(const QByteArray& path) {
  return !path.isEmpty() && !path.contains('\0') && platform::EntryExists(path.constData());
}

}  // namespace panes
