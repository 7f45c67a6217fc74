// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A digest as upper-case hexadecimal digits, two per byte, nothing else.
std::u16string DigestToText(const std::uint8_t* digest, std::size_t size);
