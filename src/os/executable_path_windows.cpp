/*
 * Asks Windows for the program's file name, in a buffer that grows until it fits, and keeps the
 * folder.
 */
#include <windows.h>

#include <string>

#include "os/executable_path.h"

namespace host {

std::optional<std::filesystem::path> ExecutableDirectory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A name cut short returns the buffer's full size.
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // a long path
  }
}

}  // namespace host
