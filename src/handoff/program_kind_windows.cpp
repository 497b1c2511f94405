/*
 * Reports Windows, under which ClassifyProgram looks for a PE signature.
 */
#include "handoff/program_kind.h"

namespace host {

HostSystem ThisSystem() {
  return HostSystem::Windows;
}

}  // namespace host
