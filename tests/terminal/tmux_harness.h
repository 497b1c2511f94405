// The launcher in a terminal, as a user runs it: in a tmux pane of its own tmux server, keys
// sent with send-keys, the screen read back with capture-pane and taken apart into cells.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tmux_testing {

// Whether tmux can be started at all.
bool TmuxAvailable();

// --- the screen as capture-pane -e gives it ---

struct Colour {
  enum class Kind { Default, Ansi, Palette, Rgb } kind = Kind::Default;
  int value = 0;  // ANSI 0-15, palette 0-255, or 0xRRGGBB
  bool operator==(const Colour&) const = default;
};

struct ScreenCell {
  char32_t glyph = U' ';
  Colour fg, bg;
  bool reverse = false;
};

using Screen = std::vector<std::vector<ScreenCell>>;

// The rows of a capture, each `columns` cells wide.
Screen ParseCapture(const std::string& capture, int columns);
// The glyphs of a line of UTF-8 text, without its trailing blanks.
std::u32string Utf32(const std::string& utf8);

enum class Colours { Sixteen, TrueColour };

// The colour the terminal shows for one of the 16 attribute colours.
Colour Expected(int attribute_colour, Colours colours);

// The glyphs of row `row` from column `first` to `last`.
std::u32string Text(const Screen& screen, int row, int first, int last);
// Every cell of row `row` from `first` to `last` in foreground `colour` (attribute colours) on
// black.
void ExpectColours(const Screen& screen, int row, int first, int last, int colour, Colours colours);

// --- a tmux server of the test's own, with the launcher in its one pane ---

class TmuxRun {
 public:
  struct Setup {
    int columns = 80;
    int rows = 25;
    Colours colours = Colours::Sixteen;
    std::vector<std::string> arguments;
    std::string game_directory;  // none: the demo directory
    std::string front_end = "terminal";
    std::string program = {};  // none: the launcher built here
  };

  explicit TmuxRun(const Setup& setup);
  ~TmuxRun();
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  std::string Tmux(const std::string& arguments) const;
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t run " + keys); }
  std::string Format(const std::string& format) const;
  Screen Capture() const { return ParseCapture(Tmux("capture-pane -p -e -N -t run"), columns_); }
  std::vector<std::string> Lines() const;
  bool LinesContain(const std::string& text) const;
  std::string File(const std::string& name) const {
    return testing_support::ReadFileText(scratch_.path() / name);
  }
  // The terminal's modes before and after the run, as `stty -a` shows them, less the size.
  std::string ModesBefore() const { return Modes("before.txt"); }
  std::string ModesAfter() const { return Modes("after.txt"); }
  bool Finished() const { return std::filesystem::exists(scratch_.path() / "done.txt"); }
  void Resize(int columns, int rows);

  // Waits for the whole title screen: its last line, then a moment for the rest of the frame.
  bool WaitForTitle() const;

  // Waits up to `limit` for `condition`.
  static bool WaitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  std::string Modes(const std::string& name) const;

  testing_support::ScratchDirectory scratch_;
  std::string socket_;
  int columns_;
};

// Terminal runs, skipped where tmux is not installed.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed: the terminal runs are skipped";
  }
};

}  // namespace tmux_testing
