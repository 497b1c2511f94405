/*
 * Tries a short list of file names through FindDosEntry, stopping at the first hit.
 */
#include "app/episode_folder.h"

#include "pc/dos_files.h"

namespace host {

bool HoldsEpisode(const std::filesystem::path& folder) {
  for (const char* name : {"dm96.c", "dm97.c", "dm96.v", "dm97.v", "zk2.exe"}) {
    if (pc::FindDosEntry(folder, name)) return true;
  }
  return false;
}

}  // namespace host
