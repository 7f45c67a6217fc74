// SPDX-License-Identifier: GPL-3.0-or-later
// Failure codes as the rest of the program sees them: a std::error_code
// whose category tells the two domains apart. errno values from the file
// layer live in std::generic_category(); the crypto layer's NTSTATUS-style
// status values live in StatusCategory().
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

using Status = std::uint32_t;

constexpr Status kStatusUnsuccessful = 0xC0000001;
constexpr Status kStatusInvalidParameter = 0xC000000D;
constexpr Status kStatusNoMemory = 0xC0000017;
constexpr Status kStatusInvalidBufferSize = 0xC0000206;
constexpr Status kStatusAuthTagMismatch = 0xC000A002;

// Lockwren's own failures, in the customer range of status values (the
// customer bit 0x20000000 set, facility 0x04C).
constexpr Status kStatusFileChangedWhileEncrypting = 0xE04C0001;
constexpr Status kStatusFileChangedWhileDecrypting = 0xE04C0002;
constexpr Status kStatusFileChangedWhileHashing = 0xE04C0003;
constexpr Status kStatusFileChangedWhileVerifying = 0xE04C0004;
// Reading format 2: a header whose key derivation would cost more than a
// reader allows, a version or key derivation this program does not know,
// a file whose structure is broken (cut, or its sealed record not what a
// writer makes), and format 1 where only a stream can be had.
constexpr Status kStatusKdfCostRefused = 0xE04C0170;
constexpr Status kStatusUnknownFormat = 0xE04C0171;
constexpr Status kStatusDamagedFile = 0xE04C0172;
constexpr Status kStatusFormat1NotStreamed = 0xE04C0173;

const std::error_category& StatusCategory();

inline std::error_code StatusError(Status status) {
  return {static_cast<int>(status), StatusCategory()};
}

// A library call that failed without saying why (OpenSSL, libargon2).
inline std::error_code Unsuccessful() { return StatusError(kStatusUnsuccessful); }

inline std::error_code ErrnoError(int errnum) { return {errnum, std::generic_category()}; }

// The errno value the last failed system call left.
std::error_code LastError();

inline bool IsStatus(const std::error_code& code) { return code.category() == StatusCategory(); }

// The code as a 32-bit number: the status value, or the errno value.
inline std::uint32_t CodeNumber(const std::error_code& code) {
  return static_cast<std::uint32_t>(code.value());
}

// The system's text for a code: strerror for errno values, our own table for
// status values. Empty when no text is known.
std::string SystemText(const std::error_code& code);

// The symbolic name of an errno value ("EEXIST"); empty for status values
// and unknown numbers.
std::string ErrnoName(const std::error_code& code);

}  // namespace platform
