// The folder of the running program's own file: where the files shipped with it lie.
#pragma once

#include <filesystem>

namespace host::windows {

std::filesystem::path ProgramFolder();

}  // namespace host::windows
