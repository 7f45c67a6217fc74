// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct StatusText {
  Status status;
  const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {kStatusUnsuccessful, "The requested operation was unsuccessful."},
    {kStatusInvalidParameter, "An invalid parameter was passed to a service or function."},
    {kStatusNoMemory,
     "Not enough virtual memory or paging file quota is available to complete the specified "
     "operation."},
    {kStatusInvalidBufferSize, "The size of the buffer is invalid for the specified operation."},
    {kStatusAuthTagMismatch,
     "The computed authentication tag did not match the input authentication tag."},
    {kStatusFileChangedWhileEncrypting, "The file changed while it was being encrypted"},
    {kStatusFileChangedWhileDecrypting, "The file changed while it was being decrypted"},
    {kStatusFileChangedWhileHashing, "The file changed while it was being hashed"},
    {kStatusFileChangedWhileVerifying, "The file changed while it was being verified"},
    {kStatusKdfCostRefused, "The file asks for more memory than Lockwren allows"},
    {kStatusUnknownFormat, "The file is in a newer format than this version of Lockwren can read"},
    {kStatusDamagedFile, "The file is damaged or cut short"},
    {kStatusFormat1NotStreamed,
     "A file in format 1 cannot be read from or written to a pipe: its tags come at its end, "
     "so no byte could be checked before all of it was read"},
};

const char* StatusTextOf(Status status) {
  for (const StatusText& entry : kStatusTexts)
    if (entry.status == status) return entry.text;
  return nullptr;
}

class StatusCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "status"; }
  std::string message(int value) const override {
    const char* text = StatusTextOf(static_cast<Status>(value));
    return text ? text : std::string();
  }
};

}  // namespace

const std::error_category& StatusCategory() {
  static const StatusCategoryImpl category;
  return category;
}

std::error_code LastError() { return ErrnoError(errno); }

std::string SystemText(const std::error_code& code) {
  if (!code) return {};
  if (IsStatus(code)) return code.message();
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code.value(), buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

std::string ErrnoName(const std::error_code& code) {
  if (!code || IsStatus(code)) return {};
  const char* name = strerrorname_np(code.value());
  return name ? std::string(name) : std::string();
}

}  // namespace platform
