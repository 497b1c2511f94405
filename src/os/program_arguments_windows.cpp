/*
 * Splits the command line into UTF-8 words, falling back to argv when there are none.
 */
#include <windows.h>

#include "os/command_line_words.h"
#include "os/program_arguments.h"
#include "os/wide_text_windows.h"

namespace host {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  texts_ = CommandLineWords(windows::Narrow(GetCommandLineW()));
  if (texts_.empty()) texts_.assign(argv, argv + argc);
  // Taken once texts_ is complete, since growth could move the strings.
  for (std::string& text : texts_) values_.push_back(text.data());
  values_.push_back(nullptr);
}

}  // namespace host
