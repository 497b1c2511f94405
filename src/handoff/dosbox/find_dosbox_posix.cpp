// Finding DOSBox: the one named, else "dosbox" in a folder on PATH.
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "handoff/dosbox/find_dosbox.h"

namespace host {

std::optional<std::filesystem::path> FindDosBox(
    const std::optional<std::filesystem::path>& chosen) {
  if (chosen) return chosen;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty() || entry[0] != '/') continue;  // relative entries would depend on the cwd
    const std::filesystem::path candidate = std::filesystem::path(entry) / "dosbox";
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::string DosBoxPlacesLooked() {
  return _("none on PATH");
}

}  // namespace host
