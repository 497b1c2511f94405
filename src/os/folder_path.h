// A folder's path as the user typed it, in the form that every call of the system takes. On
// Windows a path may be written with the prefix of long paths (\\?\C:\..., \\?\UNC\server\...) or
// of devices (\\.\C:\...); some calls (a program's working directory, say) take neither, so the
// prefix of a drive's or a share's path is left off. Other systems take every path as it is.
#pragma once

#include <string>
#include <string_view>

namespace host {

struct FolderPath {
  std::string path;     // UTF-8
  std::string problem;  // why the system cannot open it as a folder, naming it; empty when it can
};

// `given` (UTF-8) as the system's calls take it, or why no call can open it as a folder: on
// Windows a device path that is no drive's or share's, and a name that ends in a space or a dot,
// which Windows leaves off when it opens the path.
FolderPath PlainFolderPath(std::string_view given);

}  // namespace host
