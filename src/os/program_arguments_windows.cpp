#include <windows.h>

#include "os/program_arguments.h"
// windows.h first
#include <shellapi.h>

#include <memory>

#include "os/wide_text_windows.h"

namespace host {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  if (wide) {
    for (int i = 0; i < count; ++i) texts_.push_back(windows::Narrow(wide.get()[i]));
  }
  if (texts_.empty()) texts_.assign(argv, argv + argc);
  for (std::string& text : texts_) values_.push_back(text.data());
  values_.push_back(nullptr);
}

}  // namespace host
