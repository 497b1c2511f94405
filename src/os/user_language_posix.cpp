/*
 * Takes the languages the variables name, or none when they are unset.
 */
#include "os/user_language.h"
#include "os/user_language_variables.h"

namespace host {

std::vector<std::string> UserLanguages() {
  return LanguagesFromVariables().value_or(std::vector<std::string>{});
}

}  // namespace host
