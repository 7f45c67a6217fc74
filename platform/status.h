// Failure codes as the rest of the program sees them: errno values from the
// file layer and NTSTATUS-style values from the crypto layer share one
// 32-bit space (errno values are small, status values have the top bits set).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using Status = std::uint32_t;

constexpr Status kStatusSuccess = 0x00000000;
constexpr Status kStatusUnsuccessful = 0xC0000001;
constexpr Status kStatusInvalidParameter = 0xC000000D;
constexpr Status kStatusNoMemory = 0xC0000017;
constexpr Status kStatusInvalidBufferSize = 0xC0000206;
constexpr Status kStatusAuthTagMismatch = 0xC000A002;

constexpr bool Failed(Status status) { return (status & 0x80000000u) != 0; }

// The system's text for a code: strerror for errno values, our own table for
// the crypto layer's status values. Empty when no text is known.
std::string SystemText(std::uint32_t code);

}  // namespace platform
