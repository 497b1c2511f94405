// Run-time modules: code the program loads while it runs, so that a run that does not need a
// module loads neither it nor the libraries behind it. The front ends that need libraries of
// their own (SDL2 for the window; libtermkey, terminfo and libchafa for the terminal) live in
// modules, looked for relative to the running program: beside it (the build tree), then in the
// installed library folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Whether this system's build loads modules at all.
bool ModulesSupported();

struct LoadedEntry {
  void* entry = nullptr;  // the entry, when it was found
  bool loaded = false;    // the file was loaded: no entry then means a file that is not ours
  std::string cause;      // the system's words, when it could not be loaded
};

// Loads the module `file` with every symbol bound at once (it stays loaded for the rest of the
// run, as its code is in use) and finds `entry_name` in it.
LoadedEntry LoadModuleEntry(const std::filesystem::path& file, const char* entry_name);

// One run-time module: its file name, the name of its one entry, and what it holds, as the
// messages say it ("window" for "the window front end" and "the launcher's window module").
struct RunTimeModule {
  const char* file_name;
  const char* entry_name;
  const char* front_end;
};

// The places looked at for `file_name`, in order.
std::vector<std::filesystem::path> ModuleCandidates(const char* file_name);

// The module's entry, from the first candidate there; nothing, with the reason as one line in
// `why_not`, when the module is missing, cannot be loaded or is not the launcher's.
void* FindModuleEntry(const RunTimeModule& module, std::string& why_not);

}  // namespace host
