/*
 * Carries the launcher's calls to the page's Module.launcherPage object, which must exist before
 * the first of them. The Page functions reduce spans and strings to pointers and numbers for the
 * EM_JS functions, whose JavaScript bodies find the data in the WebAssembly heap by those
 * addresses.
 */
#include "host/web/page_bridge.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, launcher_page_show_frame, (const std::uint8_t* rgb, int width, int height), {
  Module.launcherPage.showFrame(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height);
});
// HEAP16 counts in 16-bit units, so the byte address is halved: 4096 becomes index 2048. The
// subarray is a view of the heap, not a copy, so the page must take what it needs before it
// returns.
EM_JS(void, launcher_page_play_samples, (const std::int16_t* samples, int count, int rate), {
  Module.launcherPage.playSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, launcher_page_notice, (const char* text), {
  Module.launcherPage.notice(UTF8ToString(text));
});
EM_JS(int, launcher_page_stop_requested, (), {
  return Module.launcherPage.stopRequested() ? 1 : 0;
});
// Here slice copies both blocks, so the page can keep them after the launcher's memory changes.
EM_JS(int, launcher_page_start_game, (const char* program, int mode, const std::uint8_t* dac,
                                      const std::uint8_t* memory, int memory_bytes), {
  return Module.launcherPage.startGame(UTF8ToString(program), mode, HEAPU8.slice(dac, dac + 768),
                                       HEAPU8.slice(memory, memory + memory_bytes)) ? 1 : 0;
});
EM_JS(int, launcher_page_game_exit_code, (), {
  return Module.launcherPage.gameExitCode();
});
EM_JS(void, launcher_page_ended, (int return_code), {
  Module.launcherPage.ended(return_code);
});
// clang-format on

namespace host::web {

void PageShowFrame(std::span<const std::uint8_t> rgb, int width, int height) {
  launcher_page_show_frame(rgb.data(), width, height);
}

void PagePlaySamples(std::span<const std::int16_t> samples, int sample_rate_hz) {
  launcher_page_play_samples(samples.data(), static_cast<int>(samples.size()), sample_rate_hz);
}

// UTF8ToString reads up to a zero byte, which a string_view need not have; the temporary string
// adds it and lives until the call returns.
void PageNotice(std::string_view text) {
  launcher_page_notice(std::string(text).c_str());
}

bool PageStopRequested() {
  return launcher_page_stop_requested() != 0;
}

bool PageStartGame(std::string_view program, const GameScreen& screen) {
  return launcher_page_start_game(std::string(program).c_str(), screen.video_mode,
                                  screen.dac.data(), screen.video_memory.data(),
                                  static_cast<int>(screen.video_memory.size())) != 0;
}

int PageGameExitCode() {
  return launcher_page_game_exit_code();
}

void PageEnded(int return_code) {
  launcher_page_ended(return_code);
}

}  // namespace host::web
