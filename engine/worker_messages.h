// SPDX-License-Identifier: GPL-3.0-or-later
// The messages a worker sends to its receiver, as (message, wParam, lParam)
// triples in the manner of window messages, and the one place that turns
// them into typed events and back. Receivers use DecodeWorkerMessage and
// never look at the raw codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/message_target.h"

constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_CRYPT_NOTIFY = WM_USER + 1;  // 1025
constexpr std::uint32_t WM_HASH_NOTIFY = WM_USER + 2;   // 1026
constexpr std::uint32_t WM_WIPE_NOTIFY = WM_USER + 3;   // 1027

enum CryptNotify : std::uintptr_t {
  CRYPT_PROGRESS = 0,
  CRYPT_FAILED = 1,
  CRYPT_FINISHED = 2,
  CRYPT_CANCELLED = 3,
};

enum HashNotify : std::uintptr_t {
  HASH_PROGRESS = 0,
  HASH_FAILED = 1,
  HASH_FINISHED = 2,  // lParam: the digest text, char16_t*, valid during the call
  HASH_CANCELLED = 3,
};

enum WipeNotify : std::uintptr_t {
  WIPE_PROGRESS = 0,
  WIPE_FAILED = 1,
  WIPE_FINISHED = 2,
  WIPE_PASS = 3,
  WIPE_CANCELLED = 4,
};

// Which of the three workers; each has a message of its own.
enum class WorkerKind { Crypt, Hash, Wipe };

enum class WorkerEventKind { Progress, Pass, Failed, Finished, Cancelled };

struct WorkerEvent {
  WorkerKind worker = WorkerKind::Crypt;
  WorkerEventKind kind = WorkerEventKind::Progress;
  int percent = 0;  // Progress: 0 to 100
  int pass = 0;     // Pass: from 1
  // Finished hashing: 64 upper-case hexadecimal digits, valid only while
  // the receiver handles the event.
  std::u16string_view digest;

  static WorkerEvent Progress(WorkerKind worker, int percent) {
    WorkerEvent event;
    event.worker = worker;
    event.percent = percent;
    return event;
  }
  static WorkerEvent Pass(int pass) {
    WorkerEvent event;
    event.worker = WorkerKind::Wipe;
    event.kind = WorkerEventKind::Pass;
    event.pass = pass;
    return event;
  }
  static WorkerEvent Final(WorkerKind worker, WorkerEventKind kind,
                           std::u16string_view digest = {}) {
    WorkerEvent event;
    event.worker = worker;
    event.kind = kind;
    event.digest = digest;
    return event;
  }

  bool IsFinal() const {
    return kind == WorkerEventKind::Failed || kind == WorkerEventKind::Finished ||
           kind == WorkerEventKind::Cancelled;
  }
};

// Nothing for a message that no worker sends.
std::optional<WorkerEvent> DecodeWorkerMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam);

// Sends an event in the protocol's encoding; returns when the receiver has
// handled it.
void SendWorkerEvent(platform::MessageTarget& target, const WorkerEvent& event);
