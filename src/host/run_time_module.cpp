#include "host/run_time_module.h"

#include <system_error>

#include "host/install_layout.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace host {

std::vector<std::filesystem::path> ModuleCandidates(const char* file_name) {
  const std::optional<std::filesystem::path> here = ExecutableDirectory();
  if (!here) return {};
  // The relative path to the installed library folder is worked out by the build.
  return {*here / file_name,
          (*here / LAUNCHER_INSTALLED_MODULES_FROM_BIN / file_name).lexically_normal()};
}

void* LoadModuleEntry(const RunTimeModule& module, std::string& why_not) {
  const std::string front_end = std::string("the ") + module.front_end + " front end";
#if defined(_WIN32)
  why_not = front_end + " is not built as a module here";
  return nullptr;
#else
  std::string looked_in;
  for (const std::filesystem::path& candidate : ModuleCandidates(module.file_name)) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      if (!looked_in.empty()) looked_in += " or ";
      looked_in += candidate.parent_path().string();
      continue;
    }
    // Every symbol is bound now: a module that does not fit this program is told here, once,
    // rather than as a crash in the middle of the run.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* cause = dlerror();
      why_not = front_end +
                " cannot be loaded: " + std::string(cause != nullptr ? cause : candidate.string());
      return nullptr;
    }
    void* entry = dlsym(handle, module.entry_name);
    if (entry == nullptr) {
      why_not = candidate.string() + " is not the launcher's " + module.front_end + " module (no " +
                module.entry_name + ")";
      dlclose(handle);
      return nullptr;
    }
    return entry;
  }
  why_not = front_end + " is not installed: no " + module.file_name + " in " +
            (looked_in.empty() ? "the program's folder" : looked_in);
  return nullptr;
#endif
}

}  // namespace host
