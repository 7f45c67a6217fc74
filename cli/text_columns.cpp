// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::uint32_t kInvalid = 0xFFFFFFFF;

struct Range {
  std::uint32_t first, last;
};

// Marks drawn over the character before them, and characters that take no
// room at all: no column.
constexpr std::array<Range, 20> kZeroWidth = {{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},   {0x064B, 0x065F},
    {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},   {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},   {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
}};

// East Asian wide and full-width characters, and emoji: two columns.
constexpr std::array<Range, 16> kDoubleWidth = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F3FA},
    {0x1F400, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
}};

template <std::size_t N>
bool In(const std::array<Range, N>& ranges, std::uint32_t code) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](const Range& r) { return code >= r.first && code <= r.last; });
}

// One character of the text: where its bytes are and what it is.
struct Character {
  std::size_t offset, length;
  std::uint32_t code;  // kInvalid for a byte that starts no valid sequence
  std::size_t columns;
};

std::size_t ColumnsOf(std::uint32_t code) {
  if (code == kInvalid) return 1;
  if (In(kZeroWidth, code)) return 0;
  return In(kDoubleWidth, code) ? 2 : 1;
}

// The code point at text[at], or kInvalid with length 1.
std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t* length) {
  *length = 1;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead;
  const int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) return kInvalid;
  std::uint32_t code = lead & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    code = (code << 6) | (next & 0x3Fu);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return kInvalid;  // overlong, out of range, or a surrogate
  *length = static_cast<std::size_t>(extra) + 1;
  return code;
}

std::vector<Character> Characters(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const std::uint32_t code = Decode(text, at, &length);
    characters.push_back({at, length, code, ColumnsOf(code)});
    at += length;
  }
  return characters;
}

bool IsControl(std::uint32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

}  // namespace

std::size_t DisplayColumns(std::string_view text) {
  std::size_t columns = 0;
  for (const Character& c : Characters(text)) columns += c.columns;
  return columns;
}

std::string PrintableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (const Character& c : Characters(text)) {
    if (c.code == kInvalid || IsControl(c.code))
      printable += '?';
    else
      printable.append(text.substr(c.offset, c.length));
  }
  return printable;
}

std::string CutToColumns(std::string_view text, std::size_t columns) {
  std::size_t used = 0, end = 0;
  for (const Character& c : Characters(text)) {
    if (used + c.columns > columns) break;
    used += c.columns;
    end = c.offset + c.length;
  }
  return std::string(text.substr(0, end));
}

std::string ShortenInTheMiddle(std::string_view text, std::size_t columns) {
  if (DisplayColumns(text) <= columns) return std::string(text);
  if (columns == 0) return {};
  const std::size_t room = columns - 1;  // the ellipsis takes one
  const std::size_t headColumns = room / 2, tailColumns = room - headColumns;
  const std::vector<Character> characters = Characters(text);

  // The start, with the marks that belong to its last character.
  std::size_t headEnd = 0, used = 0;
  for (const Character& c : characters) {
    if (used + c.columns > headColumns) break;
    used += c.columns;
    headEnd = c.offset + c.length;
  }
  // The end, beginning with a character of its own, not a mark of one
  // left out.
  std::size_t tailStart = text.size();
  used = 0;
  for (auto c = characters.rbegin(); c != characters.rend() && c->offset >= headEnd; ++c) {
    if (used + c->columns > tailColumns) break;
    used += c->columns;
    tailStart = c->offset;
  }
  while (tailStart < text.size()) {
    const auto next =
        std::find_if(characters.begin(), characters.end(),
                     [tailStart](const Character& c) { return c.offset == tailStart; });
    if (next == characters.end() || next->columns != 0) break;
    tailStart += next->length;
  }
  return std::string(text.substr(0, headEnd)) + std::string(kEllipsis) +
         std::string(text.substr(tailStart));
}
