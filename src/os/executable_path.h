// Where the running program's own file lies: the program's files (its modules, the demo, a font
// shipped beside it) are found relative to it, wherever it was installed or built.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The folder of the running program, when the system says it.
std::optional<std::filesystem::path> ExecutableDirectory();

}  // namespace host
