// The POSIX side of the terminal: its modes, its size, and output.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::terminal {

// Why standard input and output are not a terminal that can show the launcher's screen, in the
// user's words; nothing when they are one.
std::optional<std::string> WhyNoTerminal();

// The modes of the terminal on `fd`, saved when made, and the launcher's raw mode: no line
// editing, no echo, and no signal keys (Ctrl+C is a key as on the PC) and no flow control keys.
// Output processing is left on. The saved modes come back on Restore and on destruction, also
// after another program has changed them.
class TerminalModes {
 public:
  // Throws std::runtime_error when `fd` is not a terminal.
  explicit TerminalModes(int fd);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  void EnterRaw();
  void Restore();

 private:
  int fd_;
  termios saved_{};
  bool raw_ = false;
};

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TerminalSize&) const = default;
};
std::optional<TerminalSize> QueryTerminalSize(int fd);
// The terminal's size in pixels, where it tells it (zero where not).
struct PixelSize {
  int width = 0;
  int height = 0;
};
PixelSize QueryPixelSize(int fd);

// Writes all of `bytes`, through interruptions; gives up on an error (a closed terminal).
void WriteAll(int fd, std::string_view bytes);

// The number of colours in the terminfo entry of $TERM, or -1.
int TerminfoColours(int fd);

}  // namespace host::terminal
