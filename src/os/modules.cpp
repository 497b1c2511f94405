/*
 * Finds a module's file and the entry in it. The candidate places are tried in order, and the
 * first file that exists settles the result: when it cannot be loaded or lacks the entry, the
 * search ends with that reason instead of going on to the next place.
 */
#include "os/modules.h"

#include <system_error>

#include "os/executable_path.h"

namespace host {

std::vector<std::filesystem::path> ModuleCandidates(const char* file_name) {
  const std::optional<std::filesystem::path> here = ExecutableDirectory();
  // With no places to try, FindModuleEntry's loop is skipped and its message names the program's
  // folder.
  if (!here) return {};
  // The relative path to the installed library folder is worked out by the build.
  return {*here / file_name,
          (*here / LAUNCHER_INSTALLED_MODULES_FROM_BIN / file_name).lexically_normal()};
}

void* FindModuleEntry(const RunTimeModule& module, std::string& why_not) {
  const std::string front_end = std::string("the ") + module.front_end + " front end";
  if (!ModulesSupported()) {
    why_not = front_end + " is not built as a module here";
    return nullptr;
  }
  std::string looked_in;
  for (const std::filesystem::path& candidate : ModuleCandidates(module.file_name)) {
    // Taking an error code makes a place that cannot be examined count as absent, where the other
    // overload would throw.
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      if (!looked_in.empty()) looked_in += " or ";
      looked_in += candidate.parent_path().string();
      continue;
    }
    const LoadedEntry loaded = LoadModuleEntry(candidate, module.entry_name);
    if (!loaded.loaded) {
      why_not = front_end + " cannot be loaded: " + loaded.cause;
      return nullptr;
    }
    if (loaded.entry == nullptr) {
      why_not = candidate.string() + " is not the launcher's " + module.front_end + " module (no " +
                module.entry_name + ")";
      return nullptr;
    }
    return loaded.entry;
  }
  why_not = front_end + " is not installed: no " + module.file_name + " in " +
            (looked_in.empty() ? "the program's folder" : looked_in);
  return nullptr;
}

}  // namespace host
