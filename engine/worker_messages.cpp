// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/worker_messages.h"

#include <string>

namespace {

struct Encoding {
  WorkerKind worker;
  WorkerEventKind kind;
  std::uint32_t message;
  std::uintptr_t code;
};

constexpr Encoding kEncodings[] = {
    {WorkerKind::Crypt, WorkerEventKind::Progress, WM_CRYPT_NOTIFY, CRYPT_PROGRESS},
    {WorkerKind::Crypt, WorkerEventKind::Failed, WM_CRYPT_NOTIFY, CRYPT_FAILED},
    {WorkerKind::Crypt, WorkerEventKind::Finished, WM_CRYPT_NOTIFY, CRYPT_FINISHED},
    {WorkerKind::Crypt, WorkerEventKind::Cancelled, WM_CRYPT_NOTIFY, CRYPT_CANCELLED},
    {WorkerKind::Hash, WorkerEventKind::Progress, WM_HASH_NOTIFY, HASH_PROGRESS},
    {WorkerKind::Hash, WorkerEventKind::Failed, WM_HASH_NOTIFY, HASH_FAILED},
    {WorkerKind::Hash, WorkerEventKind::Finished, WM_HASH_NOTIFY, HASH_FINISHED},
    {WorkerKind::Hash, WorkerEventKind::Cancelled, WM_HASH_NOTIFY, HASH_CANCELLED},
    {WorkerKind::Wipe, WorkerEventKind::Progress, WM_WIPE_NOTIFY, WIPE_PROGRESS},
    {WorkerKind::Wipe, WorkerEventKind::Failed, WM_WIPE_NOTIFY, WIPE_FAILED},
    {WorkerKind::Wipe, WorkerEventKind::Finished, WM_WIPE_NOTIFY, WIPE_FINISHED},
    {WorkerKind::Wipe, WorkerEventKind::Pass, WM_WIPE_NOTIFY, WIPE_PASS},
    {WorkerKind::Wipe, WorkerEventKind::Cancelled, WM_WIPE_NOTIFY, WIPE_CANCELLED},
};

}  // namespace

std::optional<WorkerEvent> DecodeWorkerMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
  for (const Encoding& encoding : kEncodings) {
    if (encoding.message != message || encoding.code != wParam) continue;
    WorkerEvent event = WorkerEvent::Final(encoding.worker, encoding.kind);
    if (event.kind == WorkerEventKind::Progress) event.percent = static_cast<int>(lParam);
    if (event.kind == WorkerEventKind::Pass) event.pass = static_cast<int>(lParam);
    if (event.worker == WorkerKind::Hash && event.kind == WorkerEventKind::Finished && lParam != 0)
      event.digest = reinterpret_cast<const char16_t*>(lParam);
    return event;
  }
  return std::nullopt;
}

void SendWorkerEvent(platform::MessageTarget& target, const WorkerEvent& event) {
  for (const Encoding& encoding : kEncodings) {
    if (encoding.worker != event.worker || encoding.kind != event.kind) continue;
    std::intptr_t value = 0;
    if (event.kind == WorkerEventKind::Progress) value = event.percent;
    if (event.kind == WorkerEventKind::Pass) value = event.pass;
    // The receiver gets a NUL-terminated copy that lives as long as the call.
    std::u16string digest;
    if (!event.digest.empty()) {
      digest = event.digest;
      value = reinterpret_cast<std::intptr_t>(digest.c_str());
    }
    target.Send(encoding.message, encoding.code, value);
    return;
  }
}
