#include "host/dos/dosbox_config.h"

#include <array>
#include <sstream>
#include <string_view>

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

}  // namespace

std::string DosBoxConfiguration(const DosBoxConfigRequest& request) {
  std::ostringstream config;
  config << "[sdl]\n";
  if (request.window && !request.headless) {
    // Only OpenGL output gives the window a chosen size; DOSBox falls back to a plain surface
    // where it cannot have it.
    config << "fullscreen=" << (request.window->fullscreen ? "true" : "false") << "\n"
           << "fullresolution=desktop\n"
           << "windowresolution=" << request.window->width << "x" << request.window->height << "\n"
           << "output=opengl\n";
  } else {
    config << "fullscreen=false\n"
           << "output=surface\n";
  }
  config << "autolock=false\n"
         << "[dosbox]\n";
  if (!request.language_file.empty())
    config << "language=" << request.language_file.string() << "\n";
  // Modes 04h and 13h, and the DAC that both read their colours from.
  config << "machine=vgaonly\n"
         // A DOSBox that knows it skips its banner and start-up logo; others ignore it.
         << "startup_verbosity=quiet\n"
         << "[render]\n"
         << "aspect=" << (request.aspect ? "true" : "false") << "\n"
         << "[cpu]\n"
         << "core=auto\n"
         << "cputype=auto\n"
         // About a fast 486 or an early Pentium, what a game of 1996 was written for.
         << "cycles=fixed 30000\n"
         << "[mixer]\n"
         << "nosound=" << (request.headless || request.mute ? "true" : "false") << "\n"
         << "[autoexec]\n"
         << "@echo off\n"
         << "mount c " << request.c_drive.string() << "\n"
         << "mount d " << request.d_drive.string() << "\n"
         << "c:\n"
         << "D:\\" << request.batch_file << "\n";
  return config.str();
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
