// SPDX-License-Identifier: GPL-3.0-or-later
// Reporting a failed system call: its code, the system's text for it and the
// name of the function. The front end decides how the report is shown.
#pragma once

#include <functional>
#include <string>
#include <system_error>

struct FailureReport {
  std::error_code code;
  std::string text;      // the system's text; empty when it has none
  std::string function;  // "CreateFile", "BCryptDecrypt", ...
};

// Called on the thread that reports; returns when the user has seen it.
using FailurePresenter = std::function<void(const FailureReport&)>;

FailureReport MakeFailureReport(std::error_code code, const char* function);

// Hands the report to the presenter, if there is one. A code without a known
// text is reported all the same: its number still tells the user something.
void ReportFailure(const FailurePresenter& presenter, std::error_code code, const char* function);
