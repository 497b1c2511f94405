// launcher.com, beside launcher.exe: what a console (cmd, PowerShell, Windows Terminal) starts
// when the user types `launcher`, since it tries .com before .exe. launcher.exe is a program of
// the desktop's kind, which a console does not wait for: the console's prompt would take the
// keys and the lines while the launcher runs there. This program, of the console's kind, starts
// launcher.exe beside it with the same command line and the console's standard handles, leaves
// Ctrl+C and Ctrl+Break to it, waits for it and ends with its exit status. It builds no model PC
// and reads no option: the run is launcher.exe's. Its own two messages are in the user's
// language, as launcher.exe's are.
#include <windows.h>

#include <string>
#include <string_view>

#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/translation.h"
#include "os/user_language.h"
#include "os/wide_text_windows.h"

namespace {

// What follows the program's own name on its command line, as the C runtime reads the name: up
// to the closing quote when it starts with one, else up to the first space or tab.
const wchar_t* RestOfCommandLine(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != 0 && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != 0 && *line != L' ' && *line != L'\t') ++line;
  }
  return line;
}

// This program's full path, of any length.
std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// A standard handle as one the started program inherits, or none.
HANDLE Inheritable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    return nullptr;
  }
  return copy;
}

// A message as launcher.exe writes one ("launcher: TEXT"), ended as a console's line is.
void Tell(std::string_view message) {
  std::string line = host::FormatNotice(message);
  if (line.ends_with('\n')) line.insert(line.size() - 1, "\r");
  const std::wstring text = host::windows::Widen(line);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0) {
    return;
  }
  // Not a console: the text as UTF-8, as launcher.exe writes it there.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The console's Ctrl+C, Ctrl+Break and its closing reach launcher.exe too, which is attached to
// it: they are its to take. A handler of this program's own, which no started program inherits
// (ignoring Ctrl+C outright would be inherited, and launcher.exe would never see it either).
BOOL WINAPI LeaveItToTheLauncher(DWORD /*event*/) {
  return TRUE;
}

// The exit status launcher.exe gives when it cannot start.
constexpr int kCannotStart = 3;

}  // namespace

int main() {
  host::UseLanguages(host::UserLanguages());
  std::wstring program = OwnPath();
  const std::size_t dot = program.find_last_of(L".\\");
  if (program.empty() || dot == std::wstring::npos || program[dot] != L'.') {
    Tell(_("this program's own path is unknown"));
    return kCannotStart;
  }
  program.replace(dot, std::wstring::npos, L".exe");
  std::wstring command_line = L"\"" + program + L"\"" + RestOfCommandLine(GetCommandLineW());

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = Inheritable(STD_ERROR_HANDLE);
  SetConsoleCtrlHandler(LeaveItToTheLauncher, TRUE);
  // The window the launcher opens may come to the front, as this program's would.
  AllowSetForegroundWindow(ASFW_ANY);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &process) == 0) {
    const std::string error = std::to_string(GetLastError());
    Tell(host::MessageText(_("cannot start %s (Windows error %s): it belongs beside launcher.com"),
                           host::windows::Narrow(program).c_str(), error.c_str()));
    return kCannotStart;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kCannotStart;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
