// A directory that stands for another: what DOSBox mounts as drive C, so that its commands see a
// path of plain characters whatever the game directory's name. A symbolic link on POSIX systems;
// on Windows a directory junction, which any user may make (a symbolic link takes a privilege).
// Removing one (owned_files.h, RemoveEntry with EntryKind::Link) never touches what it leads to.
#pragma once

#include <filesystem>
#include <system_error>

namespace host {

// Makes the new entry `link` lead to the existing directory `target`; what failed, if anything,
// with `link` left absent. A folder on another machine can have no junction.
std::error_code MakeDirectoryLink(const std::filesystem::path& target,
                                  const std::filesystem::path& link);

}  // namespace host
