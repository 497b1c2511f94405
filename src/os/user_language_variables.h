// The part of UserLanguages that every system shares: what LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG say.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// Nothing when none of the four is set (the system's own setting decides then); otherwise the
// languages they name, which is none for C and POSIX.
std::optional<std::vector<std::string>> LanguagesFromVariables();

}  // namespace host
