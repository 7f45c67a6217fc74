// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_names.h"

#include <algorithm>
#include <cctype>

#include "platform/paths.h"

namespace {

std::size_t NameStart(std::string_view path) { return path.size() - platform::NameOf(path).size(); }

// Where the file name's extension begins (its last dot), or npos.
std::size_t ExtensionStart(std::string_view path) {
  const auto dot = path.find_last_of('.');
  return dot == std::string_view::npos || dot < NameStart(path) ? std::string_view::npos : dot;
}

char LowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool HasEncryptedExtension(std::string_view path) {
  const std::string_view name = platform::NameOf(path);
  if (name.size() < kEncryptedExtension.size()) return false;
  const std::string_view extension = name.substr(name.size() - kEncryptedExtension.size());
  return std::ranges::equal(extension, kEncryptedExtension,
                            [](char a, char b) { return LowerAscii(a) == b; });
}

std::string EncryptedFileName(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  if (dot == std::string::npos) return path + std::string(kEncryptedExtension);
  std::string extension = path.substr(dot);
  std::replace(extension.begin(), extension.end(), '.', '_');
  return path.substr(0, dot) + extension + std::string(kEncryptedExtension);
}

std::string DecryptedFileName(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  std::string result = dot == std::string::npos ? path : path.substr(0, dot);
  const auto underscore = result.find_last_of('_');
  if (underscore != std::string::npos && underscore >= NameStart(result)) result[underscore] = '.';
  return result;
}

std::string NameAfterRoundTrip(const std::string& path) {
  return std::string(platform::NameOf(DecryptedFileName(EncryptedFileName(path))));
}
