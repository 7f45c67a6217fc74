// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a password into keys, and keys into more keys: Argon2id from
// libargon2, HKDF-SHA-256 and HMAC-SHA-256 from OpenSSL 3. Every call
// returns a status code (StatusCategory); failures never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>

namespace platform {

constexpr std::size_t kHmacSha256Length = 32;

// What one Argon2id derivation costs: memory in KiB, passes over it, and
// the lanes it is split into.
struct Argon2idCost {
  std::uint32_t memoryKiB = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;
  bool operator==(const Argon2idCost&) const = default;
};

// Argon2id, version 1.3 (0x13), without secret or associated data, filling
// out (its length is the tag length). The memory is mapped for the call
// alone, in huge pages where the kernel has them (a page fault per 4 KiB
// would cost more than the hashing), left out of core dumps and wiped
// before it is given back. Lanes run on as many threads as the machine has
// cores, up to the number of lanes. A cost the algorithm cannot take gives
// kStatusInvalidParameter; memory that cannot be had, kStatusNoMemory.
std::error_code Argon2id(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                         const Argon2idCost& cost, std::span<std::uint8_t> out);

// HKDF with SHA-256 (RFC 5869, extract then expand), filling out.
std::error_code HkdfSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> salt,
                           std::string_view info, std::span<std::uint8_t> out);
// As many HKDF-SHA-256 derivations of one key and salt, one for each info,
// filling outs[i] from infos[i]: the work of one, where the library allows.
std::error_code HkdfSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> salt,
                           std::span<const std::string_view> infos,
                           std::span<const std::span<std::uint8_t>> outs);

// HMAC-SHA-256 of data under key; mac must hold kHmacSha256Length bytes.
std::error_code HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                           std::span<std::uint8_t> mac);

// Whether two byte strings are equal, in time that does not depend on where
// they differ.
bool EqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace platform
