// The screen loader: a DOS program of our own (screen_loader.asm) that DOSBox runs just before
// the game, so the game finds the launcher's screen (see screen_file.h).
#pragma once

#include <cstdint>
#include <span>

namespace host {

// The loader's .com image, assembled at build time.
std::span<const std::uint8_t> ScreenLoaderImage();

// Where the loader looks for the screen file and where DOSBox finds the loader: its D: drive.
inline constexpr const char* kScreenFileName = "SCREEN.DAT";
inline constexpr const char* kScreenLoaderName = "SCREEN.COM";

}  // namespace host
