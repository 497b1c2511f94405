/*
 * Reports Unix as the system whose programs the launcher starts directly.
 */
#include "handoff/program_kind.h"

namespace host {

HostSystem ThisSystem() {
  return HostSystem::Unix;
}

}  // namespace host
