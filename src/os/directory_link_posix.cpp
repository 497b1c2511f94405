/*
 * Makes the link with the standard library's call, whose error code is handed back instead of an
 * exception.
 */
#include "os/directory_link.h"

namespace host {

std::error_code MakeDirectoryLink(const std::filesystem::path& target,
                                  const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::create_directory_symlink(target, link, error);
  return error;
}

}  // namespace host
