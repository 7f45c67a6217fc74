// SPDX-License-Identifier: GPL-3.0-or-later
// The window's words for a file that failed and for what became of the rest
// of its batch, in the user's language. The engine sorts a failure into its
// plain kind (engine/outcome_texts.h); the words are made here.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "engine/failure.h"

namespace operations {

// The file an operation was working on when it failed.
struct FailedFile {
  std::int32_t operation = 0;  // OPERATION_*
  std::string source;
  std::string target;  // empty when the operation makes none
};

// A file's name as the window shows it: the last element of its path, with
// control characters escaped.
QString ShownFileName(const std::string& path);
// The same, shortened in the middle to about 40 characters for a name that
// is mentioned in passing; the end, with the extension, stays.
QString ShortFileName(const std::string& path);

// One sentence that names the file and says what went wrong: the plain
// reason where the system's text would mislead ("notes_txt.lwx already
// exists; rename or remove it first."), else "notes.txt: <system's text>".
// May look at the file system as it is now.
QString FailedFileText(const FailedFile& file, const FailureReport& report);

// What the files a batch did not get to mean for the user: "4 of 10 files
// were encrypted; x.txt failed; 5 were not started." Empty for a batch of
// one file and for operations that take one file at a time.
QString BatchOutcomeText(std::int32_t operation, int total, int done, const QString& failedName);

}  // namespace operations
