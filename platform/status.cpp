#include "platform/status.h"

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
    {kStatusNoMemory, "Not enough virtual memory or paging file quota is available to complete the specified operation."},
    {kStatusInvalidBufferSize, "The size of the buffer is invalid for the specified operation."},
    {kStatusAuthTagMismatch, "The computed authentication tag did not match the input authentication tag."},
};

}  // namespace

std::string SystemText(std::uint32_t code) {
  if (Failed(code)) {
    for (const StatusText& entry : kStatusTexts)
      if (entry.status == code) return entry.text;
    return {};
  }
  if (code == 0) return {};
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

}  // namespace platform
