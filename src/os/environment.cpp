/*
 * Counts a variable that is set but empty as not set.
 */
#include "os/environment.h"

#include <cstdlib>

namespace host {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

}  // namespace host
