// The calls between the launcher's WebAssembly and its page's script (launcher-page.js): the
// only place that knows the page's side of the interface.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::web {

// One frame of the screen, RGB, top line first.
void PageShowFrame(std::span<const std::uint8_t> rgb, int width, int height);
// Mono 16-bit samples to play at once, after those given before.
void PagePlaySamples(std::span<const std::int16_t> samples, int sample_rate_hz);
void PageNotice(std::string_view text);
// The launcher's screen now: "title", "picture", "game", "continuation" or "exit", with the text
// that a text screen shows (empty for the others).
void PageScreen(std::string_view kind, std::string_view text);
// The page wants this run to end (it is about to start another episode).
bool PageStopRequested();

// A file for the emulator's file system, at `path` (relative, '/' between folders).
void PageAddGameFile(std::string_view path, std::span<const std::uint8_t> bytes);
// Starts DOSBox in the page's emulator to run `program` (its name, for messages) with `config` as
// its configuration, the game directory `directory` (a path in the page's file system) at `c_drive`
// and the files added before; the game's exit code is read from `result_file` once it is there.
// `screen_file`, when not empty, is the path of one of those files: the emulator started early for
// this program (PagePrepareGame) takes it on its drive and goes on, and only when it cannot does
// the page start another with the files. False when the page has no emulator.
bool PageStartGame(std::string_view program, std::string_view config, std::string_view directory,
                   std::string_view c_drive, std::string_view result_file,
                   std::string_view screen_file);
// Starts DOSBox early, out of sight, with the files added before, as PageStartGame would; it runs
// until PageStartGame names its screen file or PageDropEarlyGame. False when the page has no
// emulator.
bool PagePrepareGame(std::string_view program, std::string_view config, std::string_view directory,
                     std::string_view c_drive);
// Ends the emulator started early (its game will not come).
void PageDropEarlyGame();
// The game's exit code once it has ended; -1 while it runs.
int PageGameExitCode();
// Once the game has ended: what the screen loader wrote down of its end (screen_loader.h), or ""
// when it wrote nothing.
std::string PageGameResult();
// Once the game has ended: why the emulator ended before the game did (it failed, or stopped
// answering), one line; empty when the game ended by itself.
std::string PageGameFailure();
// The launcher has returned to DOS with `return_code`.
void PageEnded(int return_code);

}  // namespace host::web
