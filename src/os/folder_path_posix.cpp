/*
 * Hands the path back unchanged, with no problem to report.
 */
#include "os/folder_path.h"

namespace host {

FolderPath PlainFolderPath(std::string_view given) {
  return FolderPath{std::string(given), {}};
}

}  // namespace host
