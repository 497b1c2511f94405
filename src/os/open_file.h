// std::fopen for a path of any characters: on Windows the file is opened by its UTF-16 name;
// elsewhere close-on-exec, so that no program the launcher starts inherits it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace host {

inline std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::string narrow(mode);
  const std::wstring wide(narrow.begin(), narrow.end());
  return _wfopen(path.c_str(), wide.c_str());
#else
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
#endif
}

}  // namespace host
