// SPDX-License-Identifier: GPL-3.0-or-later
// Before the password is asked for and before anything is written, every
// file of a run is looked at: that it is there and can be read, that it is
// of the kind the command takes, and that the name it is to be written
// under is free. A run that cannot succeed then fails at once, with every
// reason together, instead of after hours spent on the files before.
// The workers check again when each file's turn comes: a file may change
// in between.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/work_list.h"

struct RefusedFile {
  std::size_t item;  // its place in the work list
  std::string line;  // the failure line, as the file's worker would print it, without its ending
};

// The files of list that cannot be done as things are, in the order of the
// list. A file that an earlier file of the run will create counts as there;
// a new name that an earlier file of the run takes counts as taken.
std::vector<RefusedFile> CheckFilesBeforeStart(const CliOptions& options, const WorkList& list);
