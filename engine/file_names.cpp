#include "engine/file_names.h"

#include <algorithm>

namespace {

std::size_t NameStart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the file name's extension begins (its last dot), or npos.
std::size_t ExtensionStart(const std::string& path) {
  const auto dot = path.find_last_of('.');
  return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

}  // namespace

std::string EncryptedFileName(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  if (dot == std::string::npos) return path + kEncryptedExtension;
  std::string extension = path.substr(dot);
  std::replace(extension.begin(), extension.end(), '.', '_');
  return path.substr(0, dot) + extension + kEncryptedExtension;
}

std::string DecryptedFileName(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  std::string result = dot == std::string::npos ? path : path.substr(0, dot);
  const auto underscore = result.find_last_of('_');
  if (underscore != std::string::npos && underscore >= NameStart(result)) result[underscore] = '.';
  return result;
}
