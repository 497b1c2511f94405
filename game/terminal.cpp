#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "stand_in.h"

namespace stand_in {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCtrlD = 0x04;

// One key at a time, unechoed, for as long as it lives; the terminal's settings come back after.
class RawKeys {
 public:
  RawKeys() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawKeys() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// A lone Esc, not the start of the sequence that a cursor or function key sends.
bool LoneEscape() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 50) <= 0) return true;
  unsigned char rest[16];
  while (poll(&input, 1, 10) > 0 && read(STDIN_FILENO, rest, sizeof rest) > 0) {
  }
  return false;
}

}  // namespace

std::optional<int> ChooseOnTerminal() {
  if (isatty(STDIN_FILENO) == 0) return std::nullopt;
  std::cout << "\n";
  for (const std::string& line : Message()) std::cout << "  " << line << "\n";
  std::cout << "\n  Your choice: " << std::flush;
  RawKeys raw;
  for (;;) {
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    if (got <= 0 || key == kCtrlD) break;  // the terminal went away: the plain ending
    if (key == '1') {
      std::cout << "1\n" << std::flush;
      return kToBeContinued;
    }
    if (key == kEscape && !LoneEscape()) continue;
    if (key == '0' || key == kEscape || key == kCtrlC || key == 'q' || key == 'Q') break;
  }
  std::cout << "0\n" << std::flush;
  return kTheEnd;
}

}  // namespace stand_in
