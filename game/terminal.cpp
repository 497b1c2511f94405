// The stand-in's question on a terminal: a box drawn in place over what the terminal shows (the
// launcher's picture 97), as a DOS game writes over the PC's screen, with nothing scrolled.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "stand_in.h"

namespace stand_in {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCtrlD = 0x04;
constexpr const char* kPrompt = "Your choice: ";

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

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string Repeated(const char* text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `text` after a blank, cut or filled with blanks to `width` characters.
std::string Padded(const std::string& text, int width) {
  std::string out = " " + text;
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

// The box, drawn with absolute moves only (no line feed, nothing in the last row or column), so
// that the terminal scrolls nothing; the cursor left after the prompt. `rows` x `columns` is the
// terminal's size.
std::string Box(int rows, int columns) {
  std::vector<std::string> lines = Message();
  lines.emplace_back();
  lines.emplace_back(kPrompt);
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // Inside: the text with a blank either side; round it a frame of one cell.
  const int inside = std::min(static_cast<int>(longest) + 2, std::max(columns - 3, 1));
  const int height = static_cast<int>(lines.size()) + 2;
  const int left = std::max(0, (columns - inside - 2) / 2);
  // Over the picture's lower part (the DOS stand-in writes from row 17), above the last row.
  const int top = std::max(0, rows - 1 - height);
  std::string out = "\x1b[0;1;33;44m";
  int prompt_row = top;
  for (int i = 0; i < height && top + i < rows - 1; ++i) {
    out += MoveTo(top + i, left);
    if (i == 0) {
      out += "\u250c" + Repeated("\u2500", inside) + "\u2510";
    } else if (i == height - 1) {
      out += "\u2514" + Repeated("\u2500", inside) + "\u2518";
    } else {
      out += "\u2502" + Padded(lines[static_cast<std::size_t>(i - 1)], inside) + "\u2502";
      prompt_row = top + i;
    }
  }
  return out + MoveTo(prompt_row, left + 2 + static_cast<int>(std::string(kPrompt).size()));
}

}  // namespace

std::optional<int> ChooseOnTerminal() {
  if (isatty(STDIN_FILENO) == 0) return std::nullopt;
  winsize size{};
  const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
  const int rows = sized ? size.ws_row : 24;
  const int columns = sized && size.ws_col > 0 ? size.ws_col : 80;
  std::cout << Box(rows, columns) << std::flush;
  RawKeys raw;
  int choice = kTheEnd;
  for (;;) {
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    if (got <= 0 || key == kCtrlD) break;  // the terminal went away: the plain ending
    if (key == '1' || key == '\r' || key == '\n') {
      choice = kToBeContinued;
      break;
    }
    if (key == kEscape && !LoneEscape()) continue;
    if (key == '0' || key == kEscape || key == kCtrlC || key == 'q' || key == 'Q') break;
  }
  std::cout << (choice == kToBeContinued ? "1" : "0") << "\x1b[0m" << std::flush;
  return choice;
}

}  // namespace stand_in
