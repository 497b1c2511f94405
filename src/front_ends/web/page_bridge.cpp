/*
 * Carries calls from the launcher's C++ into the page's script and brings the answers back. Each
 * C++ function wraps one EM_JS body, which calls a method of Module.launcherPage, so that object
 * has to exist before the first call. Text goes over as a NUL-terminated UTF-8 pointer, and
 * pixels, samples and file bytes as a heap address with a size. Answers return as plain ints, or
 * as heap strings that the C++ side frees.
 */
#include "front_ends/web/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// clang-format off
EM_JS(void, launcher_page_show_frame, (const std::uint8_t* rgb, int width, int height), {
  Module.launcherPage.showFrame(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height);
});
// HEAP16 is indexed in 16-bit elements, so the byte address is halved: 3 samples at address 4096
// are elements 2048 up to, not including, 2051. The result is a view of the heap, not a copy, so
// the page must copy what it plays after the call returns.
EM_JS(void, launcher_page_play_samples, (const std::int16_t* samples, int count, int rate), {
  Module.launcherPage.playSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, launcher_page_notice, (const char* text), {
  Module.launcherPage.notice(UTF8ToString(text));
});
EM_JS(void, launcher_page_screen, (const char* kind, const char* text), {
  Module.launcherPage.screen(UTF8ToString(kind), UTF8ToString(text));
});
EM_JS(int, launcher_page_stop_requested, (), {
  return Module.launcherPage.stopRequested() ? 1 : 0;
});
// Here slice makes a copy, where the frame and sample calls pass a view: the page may keep the
// file after the caller's buffer is gone.
EM_JS(void, launcher_page_add_game_file, (const char* path, const std::uint8_t* bytes, int count), {
  Module.launcherPage.addGameFile(UTF8ToString(path), HEAPU8.slice(bytes, bytes + count));
});
EM_JS(int, launcher_page_start_game, (const char* program, const char* config,
                                      const char* directory, const char* c_drive,
                                      const char* result_file, const char* screen_file), {
  return Module.launcherPage.startGame(UTF8ToString(program), UTF8ToString(config),
                                       UTF8ToString(directory), UTF8ToString(c_drive),
                                       UTF8ToString(result_file), UTF8ToString(screen_file)) ? 1 : 0;
});
EM_JS(int, launcher_page_prepare_game, (const char* program, const char* config,
                                        const char* directory, const char* c_drive), {
  return Module.launcherPage.prepareGame(UTF8ToString(program), UTF8ToString(config),
                                         UTF8ToString(directory), UTF8ToString(c_drive)) ? 1 : 0;
});
EM_JS(void, launcher_page_drop_early_game, (), {
  Module.launcherPage.dropEarlyGame();
});
EM_JS(int, launcher_page_game_exit_code, (), {
  return Module.launcherPage.gameExitCode();
});
// allocateUTF8 takes the block from the C heap, and the caller owns it. A null or undefined result
// becomes "", so there is a string to read and free either way.
EM_JS(char*, launcher_page_game_result, (), {
  return allocateUTF8(Module.launcherPage.gameResult() || "");
});
EM_JS(char*, launcher_page_game_failure, (), {
  return allocateUTF8(Module.launcherPage.gameFailure() || "");
});
EM_JS(void, launcher_page_ended, (int return_code), {
  Module.launcherPage.ended(return_code);
});
// clang-format on

namespace host::web {

// The script works out the length from the sizes alone, so `rgb` must hold width * height * 3
// bytes: 192,000 for 320 by 200.
void PageShowFrame(std::span<const std::uint8_t> rgb, int width, int height) {
  launcher_page_show_frame(rgb.data(), width, height);
}

void PagePlaySamples(std::span<const std::int16_t> samples, int sample_rate_hz) {
  launcher_page_play_samples(samples.data(), static_cast<int>(samples.size()), sample_rate_hz);
}

// A string_view need not end in NUL, hence the copy. The temporary lives until the call returns,
// by which time the script has decoded it; text after an embedded NUL would be lost.
void PageNotice(std::string_view text) {
  launcher_page_notice(std::string(text).c_str());
}

void PageScreen(std::string_view kind, std::string_view text) {
  launcher_page_screen(std::string(kind).c_str(), std::string(text).c_str());
}

bool PageStopRequested() {
  return launcher_page_stop_requested() != 0;
}

void PageAddGameFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  launcher_page_add_game_file(std::string(path).c_str(), bytes.data(),
                              static_cast<int>(bytes.size()));
}

bool PageStartGame(std::string_view program, std::string_view config, std::string_view directory,
                   std::string_view c_drive, std::string_view result_file,
                   std::string_view screen_file) {
  return launcher_page_start_game(std::string(program).c_str(), std::string(config).c_str(),
                                  std::string(directory).c_str(), std::string(c_drive).c_str(),
                                  std::string(result_file).c_str(),
                                  std::string(screen_file).c_str()) != 0;
}

bool PagePrepareGame(std::string_view program, std::string_view config, std::string_view directory,
                     std::string_view c_drive) {
  return launcher_page_prepare_game(std::string(program).c_str(), std::string(config).c_str(),
                                    std::string(directory).c_str(),
                                    std::string(c_drive).c_str()) != 0;
}

void PageDropEarlyGame() {
  launcher_page_drop_early_game();
}

int PageGameExitCode() {
  return launcher_page_game_exit_code();
}

// The text is copied before its block is freed; std::free matches the malloc behind allocateUTF8.
std::string PageGameResult() {
  char* text = launcher_page_game_result();
  std::string result(text);
  std::free(text);
  return result;
}

std::string PageGameFailure() {
  char* text = launcher_page_game_failure();
  std::string failure(text);
  std::free(text);
  return failure;
}

void PageEnded(int return_code) {
  launcher_page_ended(return_code);
}

}  // namespace host::web
