// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/folder_reader.h"

#include <cerrno>

#include "platform/folders.h"

namespace panes {

int ReadFolder(const QByteArray& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  const int error =
      platform::ReadFolder(path.constData(), [entries](const platform::FolderEntryInfo& info) {
        entries->push_back(FolderEntry{QByteArray(info.name), info.kind, info.linksToFolder,
                                       info.size, info.modifiedMs});
      }).value();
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
