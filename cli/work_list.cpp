// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/work_list.h"

#include <algorithm>

#include "cli/report_lines.h"
#include "engine/failure.h"
#include "engine/file_names.h"
#include "platform/folders.h"
#include "platform/new_file.h"
#include "platform/paths.h"

namespace {

constexpr const char* kLinkSkipped = "skipped: a symbolic link, not followed";
constexpr const char* kMountSkipped = "skipped: a mount point, not entered";

class Walker {
 public:
  Walker(const CliOptions& options, WorkList* list) : m_options(options), m_list(*list) {}

  void TakeArgument(const std::string& path) {
    if (m_options.IsStdin(path)) {
      AddFile(path);  // read as it comes, never looked up by name
      return;
    }
    platform::EntryKind kind = platform::EntryKind::Regular;
    bool linksToFolder = false;
    // "link/" would be what the link points to: a named link is a link.
    const std::string named(platform::WithoutTrailingSlashes(path));
    if (platform::EntryKindAt(named.c_str(), &kind, &linksToFolder)) {
      AddFile(path);  // the worker reports why it cannot be opened
      return;
    }
    const bool link = kind == platform::EntryKind::Link;
    const bool folder = kind == platform::EntryKind::Folder;
    if (m_options.recursive && folder && platform::IsRootFolder(path)) {
      m_list.rootFolders.push_back(path);
    } else if (m_options.recursive && folder) {
      Walk(path);
    } else if (m_options.recursive && linksToFolder) {
      Skip(path, kLinkSkipped);
    } else if (folder || (linksToFolder && m_options.command != CliCommand::Wipe)) {
      // A wipe is given a link itself, which it refuses without touching
      // what the link points to.
      m_list.foldersWithoutRecursion.push_back(path);
      Fail(path, "lockwren-cli: " + path + ": is a folder; use -r to take the files in it");
    } else if (link) {
      AddFile(named);  // the link itself, not what "link/" names
    } else {
      AddFile(path, kind == platform::EntryKind::Regular);
    }
  }

 private:
  struct Entry {
    std::string name;
    platform::EntryKind kind;
  };

  void Walk(const std::string& folder) {
    m_list.folders.push_back(folder);
    std::vector<Entry> entries;
    const std::error_code error =
        platform::ReadFolder(folder.c_str(), [&entries](const platform::FolderEntryInfo& entry) {
          entries.push_back({entry.name, entry.kind});
        });
    if (error) {
      Fail(folder, FailureLine(folder, MakeFailureReport(error, FailureSite::ReadFolder)));
      return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
      // Another Lockwren's file in the making (abandoned ones are gone by now).
      if (platform::IsHiddenPartName(entry.name)) continue;
      const std::string path = platform::JoinPath(folder, entry.name);
      const bool elsewhere = (entry.kind == platform::EntryKind::Folder ||
                              entry.kind == platform::EntryKind::Regular) &&
                             platform::IsMountPoint(path);
      if (elsewhere) {
        Skip(path, kMountSkipped);
        continue;
      }
      switch (entry.kind) {
        case platform::EntryKind::Folder:
          Walk(path);
          break;
        case platform::EntryKind::Link:
          Skip(path, kLinkSkipped);
          break;
        case platform::EntryKind::Other:
          Skip(path, "skipped: not a regular file");
          break;
        case platform::EntryKind::Regular:
          if (Wanted(path)) AddFile(path, /*regular=*/true);
          break;
      }
    }
  }

  // In a folder, encrypt leaves out what is encrypted already; decrypt and
  // verify take only encrypted files.
  bool Wanted(const std::string& path) const {
    switch (m_options.command) {
      case CliCommand::Encrypt:
        return !HasEncryptedExtension(path);
      case CliCommand::Decrypt:
      case CliCommand::Verify:
        return HasEncryptedExtension(path);
      default:
        return true;
    }
  }

  void AddFile(const std::string& path, bool regular = false) {
    m_list.items.push_back({WorkItem::Kind::File, path, {}, false, regular});
    ++m_list.fileCount;
  }
  void Skip(const std::string& path, const std::string& why) {
    m_list.items.push_back({WorkItem::Kind::Skipped, path, "lockwren-cli: " + path + ": " + why});
  }
  void Fail(const std::string& path, const std::string& line) {
    m_list.items.push_back({WorkItem::Kind::Failed, path, line});
  }

  const CliOptions& m_options;
  WorkList& m_list;
};

}  // namespace

WorkList BuildWorkList(const CliOptions& options) {
  WorkList list;
  Walker walker(options, &list);
  for (const std::string& path : options.files) walker.TakeArgument(path);
  return list;
}
