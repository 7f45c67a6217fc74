// Reporting a failed system call: its code, the system's text for it and the
// name of the function. The front end decides how the report is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct FailureReport {
  std::uint32_t code;
  std::string text;
  std::string function;
};

// Called on the thread that reports; returns when the user has seen it.
using FailurePresenter = std::function<void(const FailureReport&)>;

void SetFailurePresenter(FailurePresenter presenter);

// Shows nothing when the code has no text.
void ReportFailure(std::uint32_t code, const char* function);
