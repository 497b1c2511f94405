// The stand-in's choice in a Windows console: one key, unechoed.
#include <conio.h>
#include <windows.h>

#include <iostream>

#include "stand_in.h"

namespace stand_in {

std::optional<int> ChooseOnTerminal() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0) return std::nullopt;
  std::cout << "\n";
  for (const std::string& line : Message()) std::cout << "  " << line << "\n";
  std::cout << "\n  Your choice: " << std::flush;
  for (;;) {
    const int key = _getch();
    if (key == 0 || key == 0xE0) {  // a function or cursor key: its second code follows
      _getch();
      continue;
    }
    if (key == '1') {
      std::cout << "1\n" << std::flush;
      return kToBeContinued;
    }
    if (key == '0' || key == 0x1B || key == 0x03 || key == 'q' || key == 'Q' || key == EOF) break;
  }
  std::cout << "0\n" << std::flush;
  return kTheEnd;
}

}  // namespace stand_in
