#include <windows.h>

#include <atomic>
#include <cstdio>

#include "os/own_console.h"
#include "os/wide_text_windows.h"

namespace host {
namespace {

std::atomic<bool> reach_nobody{false};

// A standard handle that leads somewhere: a console, a file or a pipe handed down.
bool LeadsSomewhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Standard output or error led to the console, for the system's calls and the C library's.
void LeadToConsole(DWORD which, std::FILE* stream) {
  std::FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) return;
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) SetStdHandle(which, console);
}

}  // namespace

void TakeStartingConsole() {
  // A program of the desktop's kind starts with no console; one that has a console already was
  // given it (Wine gives its programs the terminal they were started in).
  bool console = GetConsoleWindow() != nullptr;
  if (!console) {
    console = AttachConsole(ATTACH_PARENT_PROCESS) != 0 || GetLastError() == ERROR_ACCESS_DENIED;
  }
  if (console) {
    if (!LeadsSomewhere(STD_OUTPUT_HANDLE)) LeadToConsole(STD_OUTPUT_HANDLE, stdout);
    if (!LeadsSomewhere(STD_ERROR_HANDLE)) LeadToConsole(STD_ERROR_HANDLE, stderr);
  }
  reach_nobody = !LeadsSomewhere(STD_ERROR_HANDLE);
}

bool OpenedFromTheDesktop() {
  return reach_nobody.load();
}

void ShowMessageBox(std::string_view title, std::string_view text, bool problem) {
  MessageBoxW(nullptr, windows::Widen(text).c_str(), windows::Widen(title).c_str(),
              MB_OK | MB_SETFOREGROUND | (problem ? MB_ICONWARNING : MB_ICONINFORMATION));
}

}  // namespace host
