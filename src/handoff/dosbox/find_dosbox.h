// Where DOSBox is. A file for each system implements it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The DOSBox to use: `chosen` when given, otherwise "dosbox" found on PATH. On Windows, the
// DOSBox.exe that came with the launcher (dosbox\DOSBox.exe beside it), then in its usual install
// folders, then on PATH.
std::optional<std::filesystem::path> FindDosBox(const std::optional<std::filesystem::path>& chosen);
// Where FindDosBox looked, for the message that none was found: "none on PATH".
std::string DosBoxPlacesLooked();

}  // namespace host
