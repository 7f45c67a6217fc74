// SPDX-License-Identifier: GPL-3.0-or-later
// The files a command works on, in the order it takes them: the files of
// the command line, and with -r the regular files in the folders it names
// and their subfolders. A walk stays on the mount of the folder it was
// given: it never enters another file system or a bind mount, nor follows
// a symbolic link, and it leaves out the hidden parts of files that a
// running Lockwren is writing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"

struct WorkItem {
  enum class Kind {
    File,     // to be worked on
    Skipped,  // told on stderr, not a failure: a symbolic link, a mount point, a device
    Failed,   // told on stderr and counted as a failure: an unreadable folder
  };
  Kind kind = Kind::File;
  std::string path;
  std::string line;      // Skipped and Failed: the line to print, without its ending
  bool told = false;     // Failed: printed already, with the others before the run
  bool regular = false;  // File: the listing saw a regular file there, not a link
};

struct WorkList {
  std::vector<WorkItem> items;
  std::size_t fileCount = 0;
  // The folders walked, each before its subfolders.
  std::vector<std::string> folders;
  // Folders named without -r. A wipe refuses to start over them; the other
  // commands report them in their place among the items.
  std::vector<std::string> foldersWithoutRecursion;
  // Named with -r and the root folder itself: the run does not start.
  std::vector<std::string> rootFolders;
};

// Reads the folders the command line names; nothing is changed.
WorkList BuildWorkList(const CliOptions& options);
