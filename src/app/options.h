// The host program's options. The launcher itself reads no command line: these belong to the
// program around it and to its model PC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/picture_drawing.h"
#include "frame/key_script.h"
#include "frame/terminal_colours.h"
#include "front_ends/terminal/terminal_settings.h"

namespace host {

struct Options {
  // A front end's name in the table of front ends (app/front_end_table.h), or "auto".
  std::string front_end = "auto";
  std::filesystem::path game_directory = ".";
  // A game directory was named (--dir, the argument); --demo sets none.
  bool game_directory_named = false;
  std::uint32_t turn_us = 50;
  std::vector<ScriptedKey> keys;
  std::optional<std::filesystem::path> record_directory;
  std::optional<std::filesystem::path> trace_file;
  std::optional<std::filesystem::path> font;
  std::optional<std::filesystem::path> dosbox;
  std::optional<std::filesystem::path> dosbox_config;
  // Seconds a game may run before it is ended; 0 is no limit. Unset: 60 headless, else none.
  std::optional<std::uint32_t> game_timeout_s;
  // A developer's check of the picture routines (hidden: --draw-pictures MODE:N,...).
  std::optional<PictureDrawing> draw_pictures;
  bool mute = false;
  // The window front end.
  bool nine_dot_cells = false;
  bool square_pixels = false;
  bool fullscreen = false;  // else full screen only in a handheld's game mode
  std::optional<std::filesystem::path> screenshot_directory;
  // The terminal front end: the colours it draws in (Auto reads COLORTERM and the terminfo
  // entry), and how it shows the pictures (Auto asks the terminal).
  ColourChoice terminal_colours = ColourChoice::Auto;
  terminal::GraphicsChoice terminal_graphics = terminal::GraphicsChoice::Auto;
};

inline constexpr int kExitUsage = 2;
// The program could not start: a file it needs is missing or cannot be written.
inline constexpr int kExitCannotStart = 1;
inline constexpr std::uint32_t kHeadlessGameTimeoutS = 60;

// Where DOSBox's captures go: the folder named for screenshots, else the user's pictures folder
// where there is one, else the current folder.
std::filesystem::path ScreenshotDirectory(const Options& options);

// The options, or the exit status to end with at once (after --help, --version or a usage
// error, which has been reported on standard error).
std::variant<Options, int> ParseOptions(int argc, char** argv);

}  // namespace host
