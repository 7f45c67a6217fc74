// SPDX-License-Identifier: GPL-3.0-or-later
// The lines lockwren-cli prints about its files, each built in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/failure.h"

// "lockwren-cli: PATH: The password is wrong, or the file is damaged
// (Error Code C000A002, BCryptDecrypt)": the words first, then the code
// (status codes in hexadecimal, errno codes in decimal with their name) and
// the function, for those who search for them. reason, when given, takes
// the place of the system's words (see engine/outcome_texts.h). No line
// ending.
std::string FailureLine(std::string_view path, const FailureReport& report,
                        std::string_view reason = {});

// A line of sha256sum's format: the digits, two spaces, the path. A path
// holding a backslash, a newline or a carriage return is escaped as
// sha256sum does it (a leading backslash, then \\, \n and \r), so that
// "sha256sum -c" reads it back. With its line ending.
std::string HashLine(std::string_view digits, std::string_view path);

// 1000 -> "1,000".
std::string GroupThousands(std::size_t number);

// "2 of 1,000 files failed".
std::string FailureSummary(std::size_t failed, std::size_t total);
