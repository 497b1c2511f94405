// The languages the user reads, most wanted first, as the system spells them ("es_ES.UTF-8",
// "es-ES"): what the program's own words are chosen by.
#pragma once

#include <string>
#include <vector>

namespace host {

// LANGUAGE's list (a:b:c), then the locale of messages (LC_ALL, else LC_MESSAGES, else LANG), as
// gettext takes them: LANGUAGE is not looked at when that locale is C or POSIX (or not set), so
// LANG=C and LC_ALL=C give English. On Windows, when none of these is set, the user's languages
// for the system's own words (the display language, then the others the user added).
std::vector<std::string> UserLanguages();

}  // namespace host
