// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/failure.h"

#include "platform/error.h"

FailureReport MakeFailureReport(std::error_code code, const char* function) {
  return {code, platform::SystemText(code), function ? function : ""};
}

void ReportFailure(const FailurePresenter& presenter, std::error_code code, const char* function) {
  if (presenter) presenter(MakeFailureReport(code, function));
}
