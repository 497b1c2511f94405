// The program's command line as UTF-8 text, the program's own. On Windows main() is handed its
// arguments in the system's code page, where a name beyond it (a folder named in Cyrillic on a
// Western system) has already lost its letters: they are read from the wide command line instead,
// split into words as os/command_line_words.h says.
#pragma once

#include <string>
#include <vector>

namespace host {

class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(texts_.size()); }
  // As main()'s argv, with a null after the last.
  [[nodiscard]] char** Values() { return values_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> values_;
};

}  // namespace host
