#include <windows.h>

#include <array>
#include <cstdio>

#include "os/own_console.h"

namespace host {

bool LeaveOwnConsole() {
  std::array<DWORD, 2> processes{};
  if (GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1) {
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  if (FreeConsole() == 0) return false;
  // The console's handles are gone and their numbers may be handed out again: the C library's
  // streams and the standard handles lead to the null device instead, never to a file opened
  // later.
  std::FILE* ignored = nullptr;
  freopen_s(&ignored, "NUL", "w", stdout);
  freopen_s(&ignored, "NUL", "w", stderr);
  freopen_s(&ignored, "NUL", "r", stdin);
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  SetStdHandle(STD_ERROR_HANDLE, nullptr);
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
  return true;
}

}  // namespace host
