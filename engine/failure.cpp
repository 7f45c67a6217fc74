// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/failure.h"

#include <array>

#include "platform/error.h"

namespace {

constexpr std::array kSiteNames = {
#define LOCKWREN_FAILURE_SITE_NAMES(site, call, shown) FailureSiteNames{call, shown},
    LOCKWREN_FAILURE_SITES(LOCKWREN_FAILURE_SITE_NAMES)
#undef LOCKWREN_FAILURE_SITE_NAMES
};

}  // namespace

const FailureSiteNames& NamesOf(FailureSite site) {
  return kSiteNames.at(static_cast<std::size_t>(site));
}

FailureReport MakeFailureReport(std::error_code code, FailureSite site) {
  const FailureSiteNames& names = NamesOf(site);
  return {code, platform::SystemText(code), names.shownName, names.linuxCall, site};
}

void ReportFailure(const FailurePresenter& presenter, std::error_code code, FailureSite site) {
  if (presenter) presenter(MakeFailureReport(code, site));
}
