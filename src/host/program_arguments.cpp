/*
 * Collects the arguments as owned strings and builds an argv-style pointer table over them.
 */
#include "host/program_arguments.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <shellapi.h>

#include <memory>

#include "host/windows/wide_text.h"
#endif

namespace host {

ProgramArguments::ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  const std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  if (wide) {
    for (int i = 0; i < count; ++i) texts_.push_back(windows::Narrow(wide.get()[i]));
  }
#endif
  if (texts_.empty()) texts_.assign(argv, argv + argc);
  // Pointers are taken only once texts_ is complete: a vector that grows moves its strings, which
  // can leave earlier pointers dangling.
  for (std::string& text : texts_) values_.push_back(text.data());
  values_.push_back(nullptr);
}

}  // namespace host
