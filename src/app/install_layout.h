// Where the program's own files lie. They are found relative to the running executable, so
// that an installed launcher (bin/ beside share/launcher/) and one in the build tree each find
// theirs, wherever they were put.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace host {

// The places looked at for the demo game directory installed with the launcher, most likely
// first: beside an installed program, then beside one in the build tree.
std::vector<std::filesystem::path> DemoDirectoryCandidates();

// The first candidate that is a directory.
std::optional<std::filesystem::path> FindDemoDirectory();

}  // namespace host
