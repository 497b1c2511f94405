// Directory junctions: a folder that stands for another folder of a local volume. Unlike a
// symbolic link, making one takes no privilege, so any user's launcher can give DOSBox a path
// of plain characters that leads to a game folder of any name.
#pragma once

#include <filesystem>
#include <system_error>

namespace host::windows {

// Makes the new folder `link` a junction to the existing folder `target`; what failed, if
// anything, with `link` left absent. A folder on another machine can have no junction.
std::error_code MakeJunction(const std::filesystem::path& target,
                             const std::filesystem::path& link);

}  // namespace host::windows
