#include <dlfcn.h>

#include "os/modules.h"

namespace host {

bool ModulesSupported() {
  return true;
}

LoadedEntry LoadModuleEntry(const std::filesystem::path& file, const char* entry_name) {
  LoadedEntry result;
  // Every symbol is bound now: a module that does not fit this program is told here, once,
  // rather than as a crash in the middle of the run.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* cause = dlerror();
    result.cause = cause != nullptr ? cause : file.string();
    return result;
  }
  result.loaded = true;
  result.entry = dlsym(handle, entry_name);
  if (result.entry == nullptr) dlclose(handle);
  return result;
}

}  // namespace host
