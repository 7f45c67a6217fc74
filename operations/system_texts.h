// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a failure report as the window shows them: the status codes'
// own words are kept in English below the window (lockwren-cli prints them
// as they are) and are translated here; errno texts come translated from
// the C library already.
#pragma once

#include <QString>

#include "engine/failure.h"

namespace operations {

// The report's text in the user's language: when it begins with its status
// code's English words, those words translated, and the rest as it is.
QString ShownSystemText(const FailureReport& report);

}  // namespace operations
