#include "os/own_console.h"

namespace host {

bool LeaveOwnConsole() {
  return false;
}

}  // namespace host
