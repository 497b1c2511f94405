// The screen loader: a DOS program of our own (screen_loader.asm) that DOSBox runs in the game's
// place. It puts the launcher's screen and the keys typed ahead back (see screen_file.h), runs the
// game and writes down how it ended. Started early, it waits for the screen file first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/dos_process.h"

namespace host {

// The loader's .com image, assembled at build time.
std::span<const std::uint8_t> ScreenLoaderImage();

// Where DOSBox finds the loader, and the loader its files: DOSBox's D: drive.
inline constexpr const char* kScreenLoaderName = "SCREEN.COM";
inline constexpr const char* kScreenFileName = "SCREEN.DAT";
// Its one byte, the video mode to set while the loader waits for the screen file; the file
// being there is what makes it wait.
inline constexpr const char* kWaitFileName = "WAIT.DAT";
// Made by the loader once DOSBox has drawn the launcher's screen.
inline constexpr const char* kShownFileName = "SHOWN.DAT";

// What the loader writes down once the game has ended, read back: how the game ended, or the
// DOS error that kept it from starting. Nothing while the text is not whole.
struct GameResult {
  std::optional<pc::ChildExit> exit;     // it ran
  std::optional<std::uint16_t> refused;  // DOS could not load it: the error of function 4Bh
};
std::optional<GameResult> ParseGameResult(std::string_view text);

// What the user is told when `emulator` could not load `program` (DOS error `error`).
std::string RefusedGameNotice(std::string_view program, std::string_view emulator,
                              std::uint16_t error);

}  // namespace host
