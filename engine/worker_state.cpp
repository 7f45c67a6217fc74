#include <thread>

#include "engine/operation.h"

std::atomic<bool> g_bCancel{false};
std::atomic<int> g_nWipingPasses{3};
std::atomic<int> g_nWorkerPauseMs{600};
std::atomic<platform::Clipboard*> g_pClipboard{nullptr};

bool StartWorkerThread(WorkerEntry worker, OperationRecord* record) {
  try {
    std::thread(worker, record).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
