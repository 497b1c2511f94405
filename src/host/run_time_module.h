// The program's run-time modules: the front ends that need libraries of their own (SDL2 for the
// window; libtermkey, terminfo and libchafa for the terminal) live in modules that the launcher
// loads only when a run chooses that front end, so that the other runs load neither the module
// nor the libraries behind it. A module is looked for relative to the running program: beside
// it (the build tree), then in the installed library folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// One run-time module: its file name, the name of its one entry, and what it holds, as the
// messages say it ("window" for "the window front end" and "the launcher's window module").
struct RunTimeModule {
  const char* file_name;
  const char* entry_name;
  const char* front_end;
};

// The places looked at for `file_name`, in order.
std::vector<std::filesystem::path> ModuleCandidates(const char* file_name);

// Loads the module (it stays loaded for the rest of the run, as its code is in use) and finds its
// entry; nothing, with the reason as one line in `why_not`, when the module is missing, cannot be
// loaded or is not the launcher's.
void* LoadModuleEntry(const RunTimeModule& module, std::string& why_not);

}  // namespace host
