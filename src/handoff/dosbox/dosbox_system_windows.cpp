#include <algorithm>
#include <cctype>

#include "handoff/dosbox/dosbox_system.h"
#include "os/directory_link.h"
#include "os/short_path.h"

namespace host {

// C:\USERS\NAME~1\..., a short path.
bool MountPathCharacter(char c) {
  return c == '\\' || c == ':' || c == '~';
}

// A junction; where none can be made (Wine makes none; a folder on another machine has none),
// the game directory's short path, when it has one that the mount command takes.
std::variant<std::filesystem::path, std::error_code> DriveC(
    const std::filesystem::path& game_directory, const std::filesystem::path& link,
    const std::function<bool(const std::filesystem::path&)>& mountable) {
  const std::error_code error = MakeDirectoryLink(game_directory, link);
  if (!error) return link;
  const std::filesystem::path short_path = ShortPath(game_directory);
  const std::wstring wide = short_path.wstring();
  if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return c < 0x80; }) &&
      mountable(short_path)) {
    return short_path;
  }
  return error;
}

std::vector<std::string> SystemArguments() {
  return {"-noconsole"};
}

// DOSBox for Windows reads its arguments in the system's code page: a file's short path reaches
// it whatever the file's name holds.
std::string ArgumentPath(const std::filesystem::path& path) {
  return ShortPath(path).string();
}

// An SDL_VIDEODRIVER of the launcher's names a driver of its SDL 2: DOSBox for Windows, on SDL
// 1.2, knows its drivers by other names and would find none; it chooses its own.
void AdjustEnvironment(std::vector<std::string>& environment, bool headless) {
  if (headless) return;
  std::erase_if(environment, [](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('=') + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "SDL_VIDEODRIVER=";
  });
}

// With -noconsole, what it says.
std::filesystem::path DosBoxOutput(const std::filesystem::path& working_directory) {
  return working_directory / "stdout.txt";
}

}  // namespace host
