// A Windows game for the runner's tests: it writes down what it was started with (its working
// folder, its argument count, PROBE_NOTE from its environment) into probe.txt in its working
// folder, then ends with the exit code in PROBE_EXIT_CODE, or runs on while hang.txt is there.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "os/wide_text_windows.h"

int wmain(int argc, wchar_t** /*argv*/) {
  std::wstring folder(MAX_PATH * 4, L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  const char* note = std::getenv("PROBE_NOTE");
  {
    std::ofstream out("probe.txt", std::ios::binary);
    out << host::windows::Narrow(folder) << "\n" << argc << "\n" << (note ? note : "") << "\n";
  }
  while (GetFileAttributesW(L"hang.txt") != INVALID_FILE_ATTRIBUTES) Sleep(50);
  const char* code = std::getenv("PROBE_EXIT_CODE");
  return code != nullptr ? std::atoi(code) : 0;
}
