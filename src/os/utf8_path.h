// Paths named in the program's text. Text is UTF-8 everywhere in the program; a path converts
// from it as UTF-8 on every system (on Windows a narrow string would otherwise be read in the C
// library's code page, and a name beyond it lost).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(std::string(text));
#endif
}

}  // namespace host
