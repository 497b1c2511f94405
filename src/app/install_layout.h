// Where the program's own files lie. They are found relative to the running executable, so
// that an installed launcher (bin/ beside share/launcher/) and one in the build tree each find
// theirs, wherever they were put.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace host {

// The places looked at for the demo game directory installed with the launcher, most likely
// first: where an installed program has it (share/launcher/demo; on Windows demo beside the
// program, as the zip holds it), then where the build tree has it.
std::vector<std::filesystem::path> DemoDirectoryCandidates();

// The first candidate that is a directory.
std::optional<std::filesystem::path> FindDemoDirectory();

}  // namespace host
