/*
 * Asks Windows for short names, and falls back to the path it was given when that fails.
 */
#include <windows.h>

#include <string>

#include "os/short_path.h"

namespace host {

std::filesystem::path ShortPath(const std::filesystem::path& path) {
  const std::wstring wide = path.wstring();
  // This size counts the closing null; the length from the second call does not.
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring short_path(size, L'\0');
  const DWORD length = GetShortPathNameW(wide.c_str(), short_path.data(), size);
  if (length == 0 || length >= size) return path;
  short_path.resize(length);
  return short_path;
}

std::filesystem::path WithinMaxPath(const std::filesystem::path& path) {
  // MAX_PATH includes the closing null, so 259 characters still fit.
  if (path.native().size() < MAX_PATH) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return ShortPath(error ? path : absolute);
}

}  // namespace host
