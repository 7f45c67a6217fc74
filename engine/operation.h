// What a worker is given, the messages it sends back, and the state that
// workers share with the code that launches them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/message_target.h"

constexpr std::int32_t OPERATION_ENCRYPT = 2;
constexpr std::int32_t OPERATION_DECRYPT = 3;
constexpr std::int32_t OPERATION_HASH = 4;
constexpr std::int32_t OPERATION_WIPE = 5;  // only tells the progress dialog it shows a wipe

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

struct OperationRecord {
  platform::MessageTarget* hWndNotify = nullptr;
  std::int32_t nOperation = 0;
  std::string strSource;
  std::string strTarget;
};

using WorkerEntry = void (*)(OperationRecord*);

void EncryptDecryptWorker(OperationRecord* record);
void HashWorker(OperationRecord* record);
void WipeWorker(OperationRecord* record);

// Runs a worker on a thread of its own. The thread ends by itself after the
// worker's final message; nobody waits for it.
bool StartWorkerThread(WorkerEntry worker, OperationRecord* record);

// Set by the launching side to stop the running worker within one block.
extern std::atomic<bool> g_bCancel;

// The wipe mode: the number of overwrite passes (0 only removes the file).
extern std::atomic<int> g_nWipingPasses;

// The pause before a worker's FINISHED message and after each wipe pass, so
// that the user can see a finished state. Scripts set it to 0.
extern std::atomic<int> g_nWorkerPauseMs;

// Where the hash worker places the digest text; none by default.
extern std::atomic<platform::Clipboard*> g_pClipboard;
