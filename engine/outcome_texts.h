// SPDX-License-Identifier: GPL-3.0-or-later
// Words for the user about how a file ended, where the system's text for the
// failure's code would mislead or leave out what to do next: a refused link
// is not "Too many levels of symbolic links", a target that exists is not
// the source's fault. Each front end shows them its own way, with the file's
// name before them and the code and the failed function after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/failure.h"

// What is plainly wrong with a failed file, for front ends that put it in
// words of their own (the window, in the user's language).
enum class ReasonKind : std::uint8_t {
  None,                   // the system's text says it well enough
  TargetExists,           // name: the target's file name
  SymbolicLink,           // a link named directly; links are not followed
  HardLinks,              // count: the file's names, 0 when not known
  NotLockwrenFile,        // decrypting something no writer makes
  NotLockwrenOrWrongKey,  // a tag that did not match, on a name without .lwx
  TooLargeForFormat1,     // encrypting more than format 1 holds
  WipeKeptFile,           // words: the system's text for why the pass failed
};

struct PlainReasonParts {
  ReasonKind kind = ReasonKind::None;
  std::string name;
  std::uint64_t count = 0;
  std::string words;
};

// Sorts a failure into one of the kinds above. operation is an OPERATION_*
// number; source and target are the worker's. May look at the file system
// (a link's kind, a file's number of names) as it is now.
PlainReasonParts ClassifyFailure(std::int32_t operation, const std::string& source,
                                 const std::string& target, const FailureReport& report);

// The words for a failed file, without a closing full stop; empty when the
// system's text says it well enough.
std::string PlainReason(std::int32_t operation, const std::string& source,
                        const std::string& target, const FailureReport& report);

// How far a cancelled wipe got, as its report says it: "cancelled during
// pass 1 of 3 at 12 %; the file was deleted". pass 0: the wipe was stopped
// before it touched the file ("cancelled").
std::string WipeCancelledText(int pass, int passes, int percent);

// Said once before encrypting files whose names do not come back from
// format 1 as they were: name is the first such file's, comesBackAs what
// decrypting will call it, count how many such files there are in all.
std::string NameChangeNotice(std::string_view name, std::string_view comesBackAs,
                             std::size_t count);
