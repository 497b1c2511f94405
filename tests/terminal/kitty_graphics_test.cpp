// kitty on an X server of its own (OpenGL from Mesa's software renderer): the launcher's pictures
// through the kitty graphics protocol, asked for or found from kitty's answers to the probe. The
// screenshot of kitty's window is compared with the rasteriser's frame of the same screen at the
// size the picture is placed at; the screens after it, and the end of the run, leave no image on
// the screen or in kitty's memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The launcher's headers first: X11's macros (CursorShape, None, Status) would change them.
#include "front_ends/terminal/picture_output.h"
#include "launcher/launcher_state.h"
#include "support/run_program.h"
#include "terminal/terminal_view.h"
// clang-format off
#include "window/x_session.h"
// clang-format on

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using host::terminal::Graphics;

constexpr int kColumns = 80, kRows = 25;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// The rows that hold no text but show something other than the black background in `screen`:
// what an image left behind covers.
std::vector<int> RowsWithLeftovers(const host::Image& screen, const std::vector<std::string>& text,
                                   int cell_width, int cell_height) {
  std::vector<int> rows;
  for (int row = 0; row < kRows; ++row) {
    if (row < static_cast<int>(text.size()) && !Blank(text[static_cast<std::size_t>(row)])) {
      continue;
    }
    bool shown = false;
    for (int y = row * cell_height; y < (row + 1) * cell_height && !shown; ++y) {
      for (int x = 0; x < kColumns * cell_width && !shown; ++x) {
        const host::Rgb c = screen.At(x, y);
        shown = std::max({c.r, c.g, c.b}) > 40;
      }
    }
    if (shown) rows.push_back(row);
  }
  return rows;
}

std::string Joined(const std::vector<int>& rows) {
  std::string text;
  for (const int row : rows) text += (text.empty() ? "" : " ") + std::to_string(row);
  return text.empty() ? "none" : text;
}

// kitty in a window of 80 x 25 cells on its own X server, running `script`; its screen's text
// read through its remote control.
class KittyRun {
 public:
  KittyRun(const fs::path& kitty, const fs::path& directory, const std::string& script)
      : kitty_(kitty.string()),
        socket_("unix:" + (directory / "kitty.socket").string()),
        server_(1280, 1024) {
    std::ofstream(directory / "run.sh") << script;
    environment_ = server_.environment();
    // Its settings, cache and fonts' cache in the test's own directory.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      environment_.push_back(std::string(name) + "=" + directory.string());
    }
    environment_.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    // A black cursor: the text mode's cursor would count as something left on a blank row.
    process_.emplace(std::vector<std::string>{kitty_,
                                              "--config",
                                              "NONE",
                                              "-o",
                                              "font_family=DejaVu Sans Mono",
                                              "-o",
                                              "font_size=11",
                                              "-o",
                                              "initial_window_width=80c",
                                              "-o",
                                              "initial_window_height=25c",
                                              "-o",
                                              "remember_window_size=no",
                                              "-o",
                                              "window_padding_width=0",
                                              "-o",
                                              "background=#000000",
                                              "-o",
                                              "cursor_blink_interval=0",
                                              "-o",
                                              "cursor=#000000",
                                              "-o",
                                              "allow_remote_control=yes",
                                              "--listen-on",
                                              socket_,
                                              "-T",
                                              "launcher in kitty",
                                              "sh",
                                              (directory / "run.sh").string()},
                     environment_);
  }

  // Waits for kitty's window; false, with kitty's own words in `why`, where kitty ends first
  // (no OpenGL 3.3, most likely).
  bool Started(std::string& why) {
    const bool shown = window_testing::WaitUntil(
        [&] {
          window_ = server_.FindWindow("launcher in kitty");
          return window_ != 0 || !process_->running();
        },
        30s);
    if (window_ != 0) {
      server_.Focus(window_);
      return true;
    }
    const std::vector<std::string> said = testing_support::Lines(process_->standard_error());
    why = !shown ? "no window within 30 s" : said.empty() ? "it ended at once" : said.back();
    return false;
  }

  const window_testing::XvfbServer& server() const { return server_; }
  host::Image Capture() const { return server_.Capture(window_); }
  int cell_width() { return Capture().width / kColumns; }
  int cell_height() { return Capture().height / kRows; }

  std::vector<std::string> Text() const {
    return testing_support::Lines(
        testing_support::RunProgram(kitty_, {"@", "--to", socket_, "get-text"}, environment_)
            .standard_output);
  }
  bool Shows(const std::string& words) const {
    const std::vector<std::string> text = Text();
    return std::any_of(text.begin(), text.end(), [&](const std::string& line) {
      return line.find(words) != std::string::npos;
    });
  }
  std::string standard_error() { return process_->standard_error(); }

 private:
  std::string kitty_, socket_;
  window_testing::XvfbServer server_;
  std::vector<std::string> environment_;
  std::optional<window_testing::ChildProcess> process_;
  Window window_ = 0;
};

struct KittyCase {
  const char* name;
  const char* graphics;  // --graphics
  const char* term;      // TERM for the launcher, or kitty's own
  KeySym mode_key;
  launcher::GraphicsMode mode;
  KeySym game_key;  // 1: the continuation screen; 0: straight to the exit screen
  // Mean OKLab distance x 100 allowed between the picture and the frame enlarged to its size.
  // The CGA's dithering of single pixels is smeared by any scale that is not a whole one.
  double bound;
};

void PrintTo(const KittyCase& c, std::ostream* out) {
  *out << c.name;
}

class KittyGraphics : public ::testing::TestWithParam<KittyCase> {};

TEST_P(KittyGraphics, ThePictureInRealPixelsAndNothingLeftOfIt) {
  const KittyCase& c = GetParam();
  const auto kitty = window_testing::FindProgram("kitty");
  if (!kitty || !window_testing::XvfbServer::Installed()) GTEST_SKIP() << "no kitty or no Xvfb";
  if (!fs::exists(fs::path(LAUNCHER_DEMO_DIR) / "dm96.v")) {
    GTEST_SKIP() << "the demo pictures have not been built";
  }
  testing_support::ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  // The launcher starts once kitty has settled (it has shown a line), as from a shell in a
  // terminal that is open. After the run, kitty is asked to show the launcher's image again: it
  // answers that it has none.
  std::string script = "cd " + Quote(dir.string()) +
                       "\necho kitty is ready\nwhile [ ! -e go ]; do sleep 0.05; done\n";
  if (c.term != nullptr) script += "export TERM=" + std::string(c.term) + "\n";
  script += Quote(LAUNCHER_BINARY) + " --frontend terminal --mute --graphics " + c.graphics + " " +
            Quote(LAUNCHER_DEMO_DIR) +
            "\necho $? > status.txt\n"
            "stty -icanon -echo min 0 time 10\n"
            "printf '\\033_Ga=p,i=" +
            std::to_string(host::terminal::kKittyImageId) +
            "\\033\\\\\\033[?25l'\n"
            "cat > answer.txt\n"
            ": > done.txt\n"
            "exec sleep 600\n";
  KittyRun run(*kitty, dir, script);
  std::string why;
  if (!run.Started(why)) GTEST_SKIP() << "kitty cannot start here: " << why;
  const int cell_width = run.cell_width(), cell_height = run.cell_height();
  ASSERT_GE(cell_height * kRows, 200) << "cells of " << cell_width << " x " << cell_height;
  ASSERT_TRUE(window_testing::WaitUntil([&] { return run.Shows("kitty is ready"); }, 30s))
      << run.standard_error();
  std::ofstream(dir / "go");
  ASSERT_TRUE(window_testing::WaitUntil([&] { return run.Shows("Selecciona modo"); }, 30s))
      << run.standard_error();
  run.server().PressKey(c.mode_key);  // picture 96 waits for a key

  // The picture as large as the cells allow; kitty fits the image to whole cells.
  const auto place =
      host::terminal::PlacePicture(Graphics::Kitty, kColumns, kRows, {cell_width, cell_height});
  const int width = place.columns * cell_width, height = place.rows * cell_height;
  const host::Image frame = testing_support::Resample(
      testing_support::PictureShownByLauncher(LAUNCHER_DEMO_DIR, c.mode, 96), width, height);
  double distance = 0;
  const bool shown = window_testing::WaitUntil(
      [&] {
        distance = testing_support::MeanOklabDistance(
            testing_support::Crop(run.Capture(), width, height), frame);
        return distance < c.bound;
      },
      30s);
  // Real pixels: no cell holds a character.
  const std::vector<std::string> picture_text = run.Text();
  const bool pixels = std::all_of(picture_text.begin(), picture_text.end(), Blank);
  EXPECT_TRUE(pixels) << "the picture is drawn in cell symbols";
  ASSERT_TRUE(shown) << "mean OKLab distance x 100 of kitty's picture: " << distance;

  // Picture 97, then the game: it has the terminal with no image over its text.
  run.server().PressKey(XK_space);
  ASSERT_TRUE(window_testing::WaitUntil([&] { return run.Shows("Your choice:"); }, 30s));
  EXPECT_EQ(Joined(RowsWithLeftovers(run.Capture(), run.Text(), cell_width, cell_height)), "none")
      << "rows of the game's screen with an image left on them";
  run.server().PressKey(c.game_key);
  if (c.game_key == XK_1) {
    ASSERT_TRUE(window_testing::WaitUntil([&] { return run.Shows("MURO DE ORO"); }, 30s));
    EXPECT_EQ(Joined(RowsWithLeftovers(run.Capture(), run.Text(), cell_width, cell_height)), "none")
        << "rows of the continuation screen with an image left on them";
    run.server().PressKey(XK_space);
  }

  ASSERT_TRUE(window_testing::WaitUntil([&] { return fs::exists(dir / "done.txt"); }, 30s));
  EXPECT_EQ(testing_support::ReadFileText(dir / "status.txt"), "0\n");
  const std::string answer = testing_support::ReadFileText(dir / "answer.txt");
  EXPECT_NE(answer.find("ENOENT"), std::string::npos) << "kitty still holds the image: " << answer;
  const std::vector<std::string> end_text = run.Text();
  ASSERT_FALSE(end_text.empty());
  EXPECT_NE(end_text.front().find("Fin del programa."), std::string::npos);
  EXPECT_EQ(Joined(RowsWithLeftovers(run.Capture(), end_text, cell_width, cell_height)), "none")
      << "rows after the run with an image left on them";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KittyGraphics,
    ::testing::Values(
        KittyCase{"KittyAskedForMcgaThenContinued", "kitty", nullptr, XK_b,
                  launcher::GraphicsMode::Mcga, XK_1, 1.5},
        // A terminal name that tells nothing: only kitty's answer to the query can choose it.
        KittyCase{"AutoFromTheAnswersCgaThenTheEnd", "auto", "xterm-256color", XK_a,
                  launcher::GraphicsMode::Cga, XK_0, 4.0}),
    [](const ::testing::TestParamInfo<KittyCase>& run) { return run.param.name; });

}  // namespace
