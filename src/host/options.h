// The host program's options. The launcher itself reads no command line: these belong to the
// program around it and to its model PC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/key_script.h"
#include "host/picture_drawing.h"

namespace host {

enum class FrontEndKind { Auto, Sdl, Terminal, Headless };

struct Options {
  FrontEndKind front_end = FrontEndKind::Auto;
  std::filesystem::path game_directory = ".";
  std::uint32_t turn_us = 50;
  std::vector<ScriptedKey> keys;
  std::optional<std::filesystem::path> record_directory;
  std::optional<std::filesystem::path> trace_file;
  std::optional<std::filesystem::path> font;
  std::optional<std::filesystem::path> dosbox;
  // A developer's check of the picture routines (hidden: --draw-pictures MODE:N,...).
  std::optional<PictureDrawing> draw_pictures;
};

inline constexpr int kExitUsage = 2;

// The options, or the exit status to end with at once (after --help, --version or a usage
// error, which has been reported on standard error).
std::variant<Options, int> ParseOptions(int argc, char** argv);

}  // namespace host
