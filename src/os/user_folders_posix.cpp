/*
 * Finds the pictures folder by trying, in order, the user-dirs.dirs file, the XDG_PICTURES_DIR
 * variable and Pictures under the home folder.
 */
#include <fstream>
#include <sstream>

#include "os/environment.h"
#include "os/user_folders.h"

namespace host {

std::optional<std::filesystem::path> PicturesFolder() {
  const std::optional<std::filesystem::path> home = EnvironmentPath("HOME");
  // Without an absolute home the last fallback has no base, so nothing is returned even when
  // XDG_PICTURES_DIR is set.
  if (!home || !home->is_absolute()) return std::nullopt;
  const std::optional<std::filesystem::path> config_home = EnvironmentPath("XDG_CONFIG_HOME");
  const std::filesystem::path config =
      config_home && config_home->is_absolute() ? *config_home : *home / ".config";
  std::ifstream file(config / "user-dirs.dirs");
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    if (auto folder = PicturesFolderIn(text.str(), *home)) return folder;
  }
  // As xdg-user-dir does: what the file does not name, the environment may.
  if (const auto named = EnvironmentPath("XDG_PICTURES_DIR"); named && named->is_absolute()) {
    return named->lexically_normal();
  }
  return *home / "Pictures";
}

}  // namespace host
