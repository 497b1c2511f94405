/*
 * Finds the running executable's path, doubling the buffer until it fits, and drops the file name;
 * empty on failure.
 */
#include "host/windows/program_folder.h"

#include <windows.h>

#include <string>

namespace host::windows {

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A cut path returns the full buffer size: 260 of 260 means another try with 520.
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // a long path
  }
}

}  // namespace host::windows
