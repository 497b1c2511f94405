#include "handoff/dosbox/dosbox_config.h"

#include <array>
#include <string>
#include <string_view>

#include "handoff/dosbox/dosbox_mapper.h"

namespace host {
namespace {

// The welcome banner, the mount commands' reports and warnings, and the shell's complaints.
constexpr std::array<std::string_view, 18> kSilencedMessages = {
    "SHELL_STARTUP_BEGIN",
    "SHELL_STARTUP_CGA",
    "SHELL_STARTUP_HERC",
    "SHELL_STARTUP_DEBUG",
    "SHELL_STARTUP_END",
    "PROGRAM_MOUNT_STATUS_1",
    "PROGRAM_MOUNT_STATUS_2",
    "PROGRAM_MOUNT_WARNING_WIN",
    "PROGRAM_MOUNT_WARNING_OTHER",
    "PROGRAM_MOUNT_ALREADY_MOUNTED",
    "SHELL_ILLEGAL_PATH",
    "SHELL_SYNTAXERROR",
    "SHELL_EXECUTE_DRIVE_NOT_FOUND",
    "SHELL_EXECUTE_ILLEGAL_COMMAND",
    "SHELL_CMD_FILE_NOT_FOUND",
    "SHELL_CMD_ECHO_ON",
    "SHELL_CMD_ECHO_OFF",
    "SHELL_CMD_CHDIR_ERROR",
};

// The X keyboard layouts that DOSBox has a layout for, by DOSBox's name; a variant of its own
// where it chooses another (Swiss French, Canadian French).
struct LayoutName {
  std::string_view desktop;
  std::string_view dosbox;
};
constexpr std::array<LayoutName, 32> kLayouts = {{
    {"be", "be"}, {"br", "br"},     {"ca", "cf"}, {"ch", "sg"}, {"ch(fr)", "sf"}, {"cz", "cz"},
    {"de", "gr"}, {"dk", "dk"},     {"ee", "et"}, {"es", "sp"}, {"fi", "su"},     {"fr", "fr"},
    {"gb", "uk"}, {"gr", "gk"},     {"hr", "hr"}, {"hu", "hu"}, {"il", "il"},     {"is", "is161"},
    {"it", "it"}, {"latam", "la"},  {"nl", "nl"}, {"no", "no"}, {"pl", "pl"},     {"pt", "po"},
    {"ru", "ru"}, {"se", "sv"},     {"si", "si"}, {"sk", "sk"}, {"tr", "tr"},     {"ua", "ur"},
    {"by", "bl"}, {"ch(de)", "sg"},
}};

}  // namespace

std::string DosBoxKeyboardLayout(std::string_view desktop_layout) {
  for (const LayoutName& layout : kLayouts) {
    if (layout.desktop == desktop_layout) return std::string(layout.dosbox);
  }
  // A variant DOSBox has no layout of its own for is the layout's.
  const std::size_t variant = desktop_layout.find('(');
  if (variant != std::string_view::npos) {
    return DosBoxKeyboardLayout(desktop_layout.substr(0, variant));
  }
  return "";
}

std::string DosBoxConfiguration(const DosBoxConfigRequest& request) {
  // Plain string appends, not a string stream: the browser build carries this, and streams
  // would double the size of its program.
  const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  std::string scaler = "normal2x";
  std::string config = "[sdl]\n";
  const WindowPlace* window = request.window && !request.headless ? &*request.window : nullptr;
  // The plain surface starts fastest; at 4:3 it is 320 x 200 twice or three times enlarged.
  // Other sizes, and the full screen, take OpenGL output, which scales to any size (and falls
  // back to the surface where it cannot start).
  const auto surface_enlarged = [](const WindowPlace& w) {
    if (w.fullscreen) return 0;
    if (w.width == 640 && (w.height == 480 || w.height == 400)) return 2;
    if (w.width == 960 && (w.height == 720 || w.height == 600)) return 3;
    return 0;
  };
  // A window of square pixels (320 x 200 enlarged, not brought to 4:3) has DOSBox's frames
  // square too, at the window's very size.
  const bool square_pixels = window != nullptr && surface_enlarged(*window) != 0 &&
                             window->width * 10 == window->height * 16;
  if (window == nullptr) {
    config += "fullscreen=false\noutput=surface\n";
  } else if (const int factor = surface_enlarged(*window); factor != 0) {
    config += "fullscreen=false\noutput=surface\n";
    scaler = factor == 2 ? "normal2x" : "normal3x";
  } else {
    config += "fullscreen=" + flag(window->fullscreen) + "\n";
    config += "fullresolution=desktop\n";
    config += "windowresolution=" + std::to_string(window->width) + "x" +
              std::to_string(window->height) + "\n";
    config += "output=opengl\n";
  }
  config += "autolock=false\n";
  if (!request.mapper_file.empty()) {
    config += "mapperfile=" + request.mapper_file.string() + "\n";
  }
  config += "[dosbox]\n";
  if (!request.language_file.empty()) {
    config += "language=" + request.language_file.string() + "\n";
  }
  // Modes 04h and 13h, and the DAC that both read their colours from.
  config += "machine=vgaonly\n";
  // A DOSBox that knows it skips its banner and start-up logo; others ignore it.
  config += "startup_verbosity=quiet\n";
  // Screenshots, sound and video that the user takes with DOSBox's keys.
  if (!request.captures.empty()) config += "captures=" + request.captures.string() + "\n";
  config += "[render]\n";
  config += "aspect=" + flag(request.aspect && !square_pixels) + "\n";
  config += "scaler=" + scaler + "\n";
  config += "[cpu]\ncore=auto\ncputype=auto\n";
  // About a fast 486 or an early Pentium, what a game of 1996 was written for.
  config += "cycles=fixed 30000\n";
  if (!request.mapper_file.empty()) {
    config += "[joystick]\njoysticktype=" + std::string(kDosBoxJoystickType) + "\n";
  }
  config += "[mixer]\n";
  config += "nosound=" + flag(request.headless || request.mute) + "\n";
  if (!request.keyboard_layout.empty()) {
    config += "[dos]\nkeyboardlayout=" + request.keyboard_layout + "\n";
  }
  config += "[autoexec]\n@echo off\n";
  config += "mount c " + request.c_drive.string() + "\n";
  config += "mount d " + request.d_drive.string() + "\n";
  config += "c:\n";
  config += "D:\\" + request.batch_file + "\n";
  return config;
}

std::string DosBoxLanguageFile() {
  std::string file;
  for (const std::string_view name : kSilencedMessages) {
    file += ":";
    file += name;
    file += "\n.\n";
  }
  return file;
}

}  // namespace host
