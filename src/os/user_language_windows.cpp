/*
 * Lists the user's languages from the variables if these are set, else from Windows' preferred UI
 * languages, else from the default UI language alone.
 */
#include <windows.h>

#include "os/user_language.h"
#include "os/user_language_variables.h"
#include "os/wide_text_windows.h"

namespace host {

std::vector<std::string> UserLanguages() {
  // An empty list counts as chosen too, so LANG=C keeps the display language out.
  if (auto chosen = LanguagesFromVariables()) return *chosen;
  std::vector<std::string> languages;
  ULONG count = 0;
  ULONG length = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) && length > 0) {
    std::wstring names(length, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length)) {
      // Each name ends with a null and one more null follows the last name, which stops the loop.
      for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
        const std::size_t end = names.find(L'\0', at);
        languages.push_back(windows::Narrow(names.substr(at, end - at)));
        at = end + 1;
      }
    }
  }
  if (languages.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
      languages.push_back(windows::Narrow(name));
    }
  }
  return languages;
}

}  // namespace host
