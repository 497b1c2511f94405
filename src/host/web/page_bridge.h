// The calls between the launcher's WebAssembly and its page's script (launcher-page.js): the
// only place that knows the page's side of the interface.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host::web {

// One frame of the screen, RGB, top line first.
void PageShowFrame(std::span<const std::uint8_t> rgb, int width, int height);
// Mono 16-bit samples to play at once, after those given before.
void PagePlaySamples(std::span<const std::int16_t> samples, int sample_rate_hz);
void PageNotice(std::string_view text);
// The page wants this run to end (it is about to start another episode).
bool PageStopRequested();

// The screen the game finds as the launcher leaves it.
struct GameScreen {
  std::uint8_t video_mode = 0;
  std::span<const std::uint8_t> dac;           // 256 x 3 six-bit levels
  std::span<const std::uint8_t> video_memory;  // from A000:0000, 128 KB
};
// Starts the DOS program at `program` (a path in the page's file system) in the page's
// emulator; false when the page has no emulator to run it in.
bool PageStartGame(std::string_view program, const GameScreen& screen);
// The game's exit code once it has ended; -1 while it runs.
int PageGameExitCode();
// The launcher has returned to DOS with `return_code`.
void PageEnded(int return_code);

}  // namespace host::web
