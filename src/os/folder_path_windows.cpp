/*
 * Works on the text alone, without asking the system. A long-path or device prefix is taken off
 * when a drive or a share follows it, and refused otherwise; then the names in the path are
 * checked in order, and the first that ends in a space or a dot is reported.
 */
#include "os/folder_path.h"

namespace host {
namespace {

bool Separator(char c) {
  return c == '\\' || c == '/';
}

bool DriveAt(std::string_view text) {
  // Setting bit 0x20 turns an ASCII capital into its small letter: 'C' (0x43) becomes 'c' (0x63).
  const char letter = static_cast<char>(text.empty() ? 0 : text[0] | 0x20);
  return text.size() >= 2 && letter >= 'a' && letter <= 'z' && text[1] == ':' &&
         (text.size() == 2 || Separator(text[2]));
}

bool UncAt(std::string_view text) {
  return text.size() > 4 && (text[0] | 0x20) == 'u' && (text[1] | 0x20) == 'n' &&
         (text[2] | 0x20) == 'c' && Separator(text[3]);
}

}  // namespace

FolderPath PlainFolderPath(std::string_view given) {
  std::string path(given);
  // \\?\ (a long path) or \\.\ (a device), either way round the slashes.
  if (path.size() >= 4 && Separator(path[0]) && Separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && Separator(path[3])) {
    const std::string_view rest = std::string_view(path).substr(4);
    if (DriveAt(rest)) {
      // `rest` looks into `path`, so it is copied before `path` changes.
      path = std::string(rest);
    } else if (UncAt(rest)) {
      // Dropping four characters turns UNC\server\share into \\server\share.
      path = "\\\\" + std::string(rest.substr(4));
    } else {
      return FolderPath{path, "\"" + path +
                                  "\" is a device path, not a folder's: name the folder by its "
                                  "drive (C:\\...) or its share (\\\\server\\share\\...)"};
    }
  }
  // Every name on the way, but "." and "..".
  std::size_t start = 0;
  // Runs one step past the last character, so that the last name is checked too.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !Separator(path[i])) continue;
    const std::string_view name = std::string_view(path).substr(start, i - start);
    start = i + 1;
    if (name.empty() || name == "." || name == ".." || (i == 2 && DriveAt(path))) continue;
    if (name.back() == ' ' || name.back() == '.') {
      const std::string whole =
          name.size() == path.size() ? std::string() : " (in \"" + std::string(given) + "\")";
      return FolderPath{path, "\"" + std::string(name) + "\"" + whole +
                                  " ends in a space or a dot, which Windows leaves off: it cannot "
                                  "open that folder"};
    }
  }
  return FolderPath{path, {}};
}

}  // namespace host
