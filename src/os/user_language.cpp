/*
 * Turns the language variables into one list, LANGUAGE's entries before the locale.
 */
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "os/user_language_variables.h"

namespace host {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::vector<std::string>> LanguagesFromVariables() {
  const std::string list = Variable("LANGUAGE");
  std::string locale = Variable("LC_ALL");
  if (locale.empty()) locale = Variable("LC_MESSAGES");
  if (locale.empty()) locale = Variable("LANG");
  if (list.empty() && locale.empty()) return std::nullopt;
  // LANGUAGE set alone, with no locale, ends as an empty list, not as nullopt.
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX";
  std::vector<std::string> languages;
  if (!plain) {
    for (std::size_t at = 0; at <= list.size() && !list.empty();) {
      // Without a further colon, npos is cut to the list's end. In "a::b" the second colon is
      // found at 2, where the entry starts, so the empty entry is skipped and "b" starts at 3.
      const std::size_t colon = std::min(list.find(':', at), list.size());
      if (colon > at) languages.push_back(list.substr(at, colon - at));
      at = colon + 1;
    }
  }
  if (!plain) languages.push_back(locale);
  return languages;
}

}  // namespace host
