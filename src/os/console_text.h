// The program's messages, UTF-8 text, shown as they are wherever standard output and error lead.
// A Windows console shows bytes in its own code page: while a ConsoleText lives, what std::cout
// and std::cerr write to a console goes to it as UTF-16 (WriteConsoleW); to a pipe or a file,
// the UTF-8 bytes go as they are. Elsewhere it does nothing.
#pragma once

#include <memory>

namespace host {

class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  struct Consoles;
  std::unique_ptr<Consoles> consoles_;
};

}  // namespace host
