/*
 * Drive C is a directory link on this system, so the path to mount needs no characters beyond the
 * plain ones, and arguments and environment go to DOSBox unchanged.
 */
#include "handoff/dosbox/dosbox_system.h"
#include "os/directory_link.h"

namespace host {

bool MountPathCharacter(char /*c*/) {
  return false;
}

std::variant<std::filesystem::path, std::error_code> DriveC(
    const std::filesystem::path& game_directory, const std::filesystem::path& link,
    const std::function<bool(const std::filesystem::path&)>& /*mountable*/) {
  // There is no second path to fall back on: a link that cannot be made is the failure returned.
  if (const std::error_code error = MakeDirectoryLink(game_directory, link)) return error;
  return link;
}

std::vector<std::string> SystemArguments() {
  return {};
}

std::string ArgumentPath(const std::filesystem::path& path) {
  return path.string();
}

void AdjustEnvironment(std::vector<std::string>& /*environment*/, bool /*headless*/) {}

// Its standard output and error, which the launcher sends there.
std::filesystem::path DosBoxOutput(const std::filesystem::path& working_directory) {
  return working_directory / "dosbox.log";
}

}  // namespace host
