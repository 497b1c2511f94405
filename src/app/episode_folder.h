// What makes a folder an episode's: any of the files the launcher opens there (the pictures
// dm96 and dm97 in either form, the game zk2.exe), found as DOS finds them, in any case.
#pragma once

#include <filesystem>

namespace host {

bool HoldsEpisode(const std::filesystem::path& folder);

}  // namespace host
