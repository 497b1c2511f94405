#include "os/modules.h"

namespace host {

// The Windows build links its front ends into the program.
bool ModulesSupported() {
  return false;
}

LoadedEntry LoadModuleEntry(const std::filesystem::path& file, const char* /*entry_name*/) {
  LoadedEntry result;
  result.cause = file.string() + ": modules are not loaded on Windows";
  return result;
}

}  // namespace host
