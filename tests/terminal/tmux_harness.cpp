// The tmux harness of the terminal tests: a tmux server of the test's own running the launcher
// in its one pane, and the pane's screen as cells.
#include "terminal/tmux_harness.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

namespace tmux_testing {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Wraps the text in single quotes, inside which the shell expands nothing, so spaces, `$` and
// `#{...}` pass through unchanged. The result can be quoted again for a second shell, as the
// constructor does.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so this closes the string, adds an
      // escaped quote and opens it again: `it's` becomes `'it'\''s'`.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The output of a shell command line (its standard error too, where the line sends it there).
std::string Shell(const std::string& command) {
  return testing_support::RunProgram("/bin/sh", {"-c", command}).standard_output;
}

// Changes `pen` in place, since a sequence sets only what it names and the rest carries over.
// Codes with no branch here, such as bold, leave the pen as it is.
void ApplySgr(const std::string& parameters, ScreenCell& pen) {
  std::vector<int> p;
  std::stringstream in(parameters);
  for (std::string item; std::getline(in, item, ';');)
    p.push_back(item.empty() ? 0 : std::stoi(item));
  // A bare `ESC [ m` has no parameters and means a reset, the same as 0.
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) {
      pen.fg = pen.bg = Colour{};
      pen.reverse = false;
    } else if (n == 7) {
      pen.reverse = true;
    } else if (n == 27) {
      pen.reverse = false;
    } else if (n >= 30 && n <= 37) {
      pen.fg = {Colour::Kind::Ansi, n - 30};
    } else if (n >= 90 && n <= 97) {
      // The bright colours follow the eight normal ones: 92 gives 92 - 90 + 8 = 10.
      pen.fg = {Colour::Kind::Ansi, n - 90 + 8};
    } else if (n >= 40 && n <= 47) {
      pen.bg = {Colour::Kind::Ansi, n - 40};
    } else if (n >= 100 && n <= 107) {
      pen.bg = {Colour::Kind::Ansi, n - 100 + 8};
    } else if (n == 39) {
      pen.fg = {};
    } else if (n == 49) {
      pen.bg = {};
    } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
      Colour colour;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        // `38;5;208` gives palette entry 208. Skipping both parameters keeps the 5 and the 208
        // from being read as codes of their own.
        colour = {Colour::Kind::Palette, p[i + 2]};
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        // Packs the three channels as 0xRRGGBB: `38;2;255;85;85` gives 0xFF5555.
        colour = {Colour::Kind::Rgb, p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]};
        i += 4;
      }
      (n == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

}  // namespace

bool TmuxAvailable() {
  return testing_support::RunProgram("/bin/sh", {"-c", "tmux -V"}).exit_status == 0;
}

// --- the screen as capture-pane -e gives it ---

Screen ParseCapture(const std::string& capture, int columns) {
  Screen screen;
  // The pen lives outside the row loop, so colours set on one line still hold on the next until a
  // sequence changes them.
  ScreenCell pen;
  std::vector<ScreenCell> row;
  for (std::size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      // Pads a short row with default blanks and cuts a long one. Rows are stored only here, so
      // text after the last newline is not returned.
      row.resize(static_cast<std::size_t>(columns));
      screen.push_back(std::move(row));
      row.clear();
      ++i;
    } else if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      // Parameters are digits and semicolons, so the first of these letters ends the sequence.
      // Only `m` has an effect; the others are skipped whole.
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      // Keeps the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
      const unsigned lead_bits = length == 1 ? 0x7Fu : 0x3Fu >> (length - 1);
      char32_t glyph = byte & lead_bits;
      for (std::size_t k = 1; k < length && i + k < capture.size(); ++k) {
        // Each continuation byte adds six bits. E2 96 88 starts as 0x2, becomes 0x96, then 0x2588,
        // the full block.
        glyph = glyph << 6 | (static_cast<unsigned char>(capture[i + k]) & 0x3Fu);
      }
      ScreenCell cell = pen;
      cell.glyph = glyph;
      row.push_back(cell);
      i += length;
    }
  }
  return screen;
}

std::u32string Utf32(const std::string& utf8) {
  // The newline is what makes ParseCapture store the row. The byte count is never less than the
  // number of characters, so nothing is cut, and the padding it adds is trimmed below.
  const Screen line = ParseCapture(utf8 + "\n", static_cast<int>(utf8.size()));
  std::u32string out;
  for (const ScreenCell& cell : line[0]) out += cell.glyph;
  // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, which yields an
  // empty string.
  return out.substr(0, out.find_last_not_of(U' ') + 1);
}

// The 16 text colours in attribute order, as the CGA shows them, and their ANSI numbers.
constexpr std::array<int, 16> kAttributeRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Attributes have blue in bit 0 and red in bit 2, ANSI the other way round: attribute 1 (blue) is
// ANSI 4, and 6 (brown) is 3.
constexpr std::array<int, 16> kAnsiOfAttribute = {0, 4,  2,  6,  1, 5,  3,  7,
                                                  8, 12, 10, 14, 9, 13, 11, 15};

// `attribute_colour` must be 0 to 15, as it indexes the tables unchecked.
Colour Expected(int attribute_colour, Colours colours) {
  const auto i = static_cast<std::size_t>(attribute_colour);
  if (colours == Colours::TrueColour) return {Colour::Kind::Rgb, kAttributeRgb[i]};
  return {Colour::Kind::Ansi, kAnsiOfAttribute[i]};
}

// --- a tmux server of the test's own, with the launcher in its one pane ---

TmuxRun::TmuxRun(const Setup& setup) : columns_(setup.columns) {
  // The pid separates test processes running at once, and the counter separates runs within one
  // process, so no two share a server.
  static std::atomic<int> counter{0};
  socket_ = "launcher-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  const fs::path& dir = scratch_.path();
  const std::string game_directory = setup.game_directory.empty()
                                         ? (fs::path(LAUNCHER_BUILD_DIR) / "demo").string()
                                         : setup.game_directory;
  std::string launcher =
      Quote(setup.program.empty() ? std::string(LAUNCHER_BINARY) : setup.program) + " --frontend " +
      setup.front_end + " --dir " + Quote(game_directory);
  for (const std::string& argument : setup.arguments) launcher += " " + Quote(argument);
  // What a user's shell does around the run, with the prompt printed where the run left the
  // cursor; the launcher's pid is its shell's, as it replaces it.
  std::ofstream(dir / "run.sh") << "cd " << Quote(dir.string()) << "\n"
                                << "stty -a > before.txt\n"
                                << "sh -c 'echo $$ > pid.txt; exec \"$@\"' sh " << launcher << "\n"
                                << "echo $? > status.txt\n"
                                << "stty -a > after.txt\n"
                                << "printf 'prompt$ '\n"
                                << ": > done.txt\n"
                                << "exec sleep 600\n";
  // `env` takes its `-u` options before any assignment, which is why the insertion below goes
  // straight after the word `env`, at offset 3.
  std::string environment = setup.colours == Colours::TrueColour
                                ? "env COLORTERM=truecolor LC_ALL=C.UTF-8"
                                : "env -u COLORTERM LC_ALL=C.UTF-8";
  // A terminal with no display beside it, wherever the tests run.
  environment.insert(3, " -u DISPLAY -u WAYLAND_DISPLAY");
  // The script is already written and closed here, as the temporary stream ends with its
  // statement. The command is quoted twice because two shells read it: the one behind Shell, then
  // the one tmux starts.
  Tmux("new-session -d -s run -x " + std::to_string(setup.columns) + " -y " +
       std::to_string(setup.rows) + " " +
       Quote(environment + " sh " + Quote((dir / "run.sh").string())));
}

// The socket path has to be asked for while the server still runs. `scratch_` is destroyed after
// this body, so the kill comes before the directory goes.
TmuxRun::~TmuxRun() {
  // The server leaves its socket behind when it is killed.
  std::string socket_path = Format("#{socket_path}");
  Tmux("kill-server");
  if (!socket_path.empty()) {
    std::error_code ignored;
    fs::remove(socket_path, ignored);
  }
}

std::string TmuxRun::Tmux(const std::string& arguments) const {
  // `-L` picks this run's own server and `-f /dev/null` keeps the user's configuration out. Error
  // messages arrive in the returned text.
  return Shell("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
}

std::string TmuxRun::Format(const std::string& format) const {
  std::string value = Tmux("display-message -p -t run " + Quote(format));
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::vector<std::string> TmuxRun::Lines() const {
  std::vector<std::string> lines;
  std::stringstream in(Tmux("capture-pane -p -t run"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool TmuxRun::LinesContain(const std::string& text) const {
  for (const std::string& line : Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void TmuxRun::Resize(int columns, int rows) {
  // Capture cuts and pads rows to `columns_`, so it must follow the window's width.
  columns_ = columns;
  Tmux("resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxRun::WaitForTitle() const {
  if (!WaitFor([&] { return LinesContain("revista  QUIMBOLERA"); })) return false;
  std::this_thread::sleep_for(200ms);
  return true;
}

bool TmuxRun::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  // One last check catches a condition that came true during the final sleep. The condition may
  // run many times, so it should only observe.
  return condition();
}

std::string TmuxRun::Modes(const std::string& name) const {
  // The size is removed so that a resize during the run does not make the two `stty -a` outputs
  // differ.
  static const std::regex kSize("rows \\d+; columns \\d+; ");
  return std::regex_replace(File(name), kSize, "");
}

// `last` is included, and the row and columns must lie within the screen, as nothing is checked.
std::u32string Text(const Screen& screen, int row, int first, int last) {
  std::u32string text;
  for (int column = first; column <= last; ++column) {
    text += screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].glyph;
  }
  return text;
}

// Every cell of row `row` from `first` to `last` in foreground `colour` (attribute colours) on
// black.
void ExpectColours(const Screen& screen, int row, int first, int last, int colour,
                   Colours colours) {
  for (int column = first; column <= last; ++column) {
    const ScreenCell& cell =
        screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
    EXPECT_EQ(cell.fg, Expected(colour, colours));
    // Black must have been set explicitly: a cell left at the terminal's default background has
    // Kind::Default and does not match.
    EXPECT_EQ(cell.bg, Expected(0, colours));
  }
}

}  // namespace tmux_testing
