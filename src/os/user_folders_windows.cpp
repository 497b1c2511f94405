/*
 * Takes the user's Pictures folder from the Windows shell.
 */
#include <shlobj.h>
#include <windows.h>

#include "os/user_folders.h"

namespace host {

std::optional<std::filesystem::path> PicturesFolder() {
  PWSTR folder = nullptr;
  std::optional<std::filesystem::path> found;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &folder) == S_OK && folder != nullptr) {
    found = std::filesystem::path(folder);
  }
  // The caller frees the string even when the call fails; null does nothing.
  CoTaskMemFree(folder);
  return found;
}

}  // namespace host
