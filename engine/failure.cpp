#include "engine/failure.h"

#include <mutex>

#include "platform/status.h"

namespace {
std::mutex g_presenterMutex;
FailurePresenter g_presenter;
}  // namespace

void SetFailurePresenter(FailurePresenter presenter) {
  std::lock_guard lock(g_presenterMutex);
  g_presenter = std::move(presenter);
}

void ReportFailure(std::uint32_t code, const char* function) {
  FailureReport report{code, platform::SystemText(code), function};
  if (report.text.empty()) return;
  FailurePresenter presenter;
  {
    std::lock_guard lock(g_presenterMutex);
    presenter = g_presenter;
  }
  if (presenter) presenter(report);
}
