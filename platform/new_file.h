// SPDX-License-Identifier: GPL-3.0-or-later
// A new file that appears under its name only when it is complete.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/termination.h"

namespace platform {

// The prefix and suffix of the hidden names used where a file system
// cannot make files without a name: ".lockwren-<number>.part".
inline constexpr const char* kHiddenPartPrefix = ".lockwren-";
inline constexpr const char* kHiddenPartSuffix = ".part";

// Create() checks the name first: EEXIST if it is taken, ENAMETOOLONG if
// the folder cannot hold a name that long; no work is wasted on a file that
// could never be published. The data goes into a file without a name,
// created with its final permissions (nobody can open it by name anyway),
// or, where the file system cannot make one, into a hidden file beside the
// target: created 0600, locked (flock) for as long as it is written, given
// its permissions only when it is published, and removed by a signal that
// ends the process; an operation that finds such a file whose lock nobody
// holds removes it. Sync() puts the data on the disk; Publish() links it
// under the name, never replacing a file that appeared meanwhile (EEXIST),
// and syncs the folder; if any of that fails the file is gone again. Until
// then, Abandon(), the destructor, a crash or a kill leave nothing under
// the name.
//
// On a file system whose journal keeps its commits in order, Sync() only
// writes the data out and waits for it, and the folder's sync commits the
// data's blocks and the name together: one journal commit per file instead
// of two. Elsewhere Sync() is fdatasync, as a file on its own needs.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { Abandon(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // sourceMode: the permission bits of the file it is made from; it gets
  // them less the process's umask when it is published, as cp gives a copy.
  // Until then only its owner can read it.
  std::error_code Create(const std::string& path, unsigned sourceMode);
  // Fails with ENOSPC when the file system has no room for size bytes.
  std::error_code Reserve(std::int64_t size);
  // Puts the file's data on the disk, after the last write; Publish() does
  // it too when it has not been done.
  std::error_code Sync();
  // The step of Publish() that failed.
  enum class PublishStep { Sync, Mode, Link, SyncFolder };
  // Gives the file its name (and a hidden file its permissions), and syncs
  // the folder; on failure *failedAt, if given, tells which step failed.
  std::error_code Publish(PublishStep* failedAt = nullptr);
  void Abandon();

  const FileDescriptor& file() const { return m_file; }
  bool IsOpen() const { return m_file.IsOpen(); }
  // Whether the data goes into a hidden file that other processes can see
  // (the file system has no unnamed files).
  bool HasHiddenName() const { return !m_hiddenPath.empty(); }

 private:
  // Opens the folder and checks that the name is free and fits.
  std::error_code OpenFolder(const std::string& path);
  std::error_code CreateHidden(const std::string& folder);
  std::error_code SyncFolder() const;

  FileDescriptor m_file;
  FileDescriptor m_folder;  // where the name goes
  unsigned m_mode = 0600;
  bool m_synced = false;
  bool m_commitsInOrder = false;  // the folder's journal keeps its commits in order
  std::uint64_t m_available = 0;  // free bytes when the file was created
  std::string m_path;
  std::string m_name;
  std::string m_hiddenPath;  // set only when the file system lacks unnamed files
  PendingFile m_pending;
};

// Whether name is one of the hidden names NewFile uses.
bool IsHiddenPartName(std::string_view name);

// Removes the hidden partial files in folder that no process holds locked
// any more: what a killed run left behind. Returns how many went.
int RemoveAbandonedParts(const std::string& folder);
// The same for the given names of folder only, for a caller that has read
// the folder already; names of other kinds are left alone.
int RemoveAbandonedParts(const std::string& folder, const std::vector<std::string>& names);

// The permission bits a process's new files lose (its umask).
unsigned ProcessUmask();

}  // namespace platform
