// The short (8.3) form of an existing path on Windows: every folder and file by a name of at most
// eight characters and three, in ASCII. It is what programs that know only short names can take,
// and it keeps a path within the 260 characters that some of Windows' calls still allow. Other
// systems have no short names: there a path is its own short form.
#pragma once

#include <filesystem>

namespace host {

// The path itself where it does not exist or the volume keeps no short names.
std::filesystem::path ShortPath(const std::filesystem::path& path);

// A path for a call that takes no more than MAX_PATH characters: as it is when it fits, else
// its short form.
std::filesystem::path WithinMaxPath(const std::filesystem::path& path);

}  // namespace host
