// The user's own folders, where the desktop keeps them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

// The user's pictures folder: on a freedesktop desktop the one that user-dirs.dirs names (in
// $XDG_CONFIG_HOME, else ~/.config; XDG_PICTURES_DIR, as `xdg-user-dir PICTURES` reads it, the
// environment's value when the file names none), else ~/Pictures; on Windows the known folder
// Pictures. Nothing when there is no home folder to find it in. It need not exist yet.
std::optional<std::filesystem::path> PicturesFolder();

// The pictures folder that the text of a user-dirs.dirs file names ("$HOME/..." with $HOME as
// `home`, or an absolute path); nothing when it names none, or only the home folder itself,
// which is how the desktop says that the user has no folder for pictures.
std::optional<std::filesystem::path> PicturesFolderIn(std::string_view user_dirs,
                                                      const std::filesystem::path& home);

}  // namespace host
