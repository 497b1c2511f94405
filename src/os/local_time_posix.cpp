/*
 * Uses localtime_r, which fills the caller's own struct, not a shared one.
 */
#include "os/local_time.h"

namespace host {

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

}  // namespace host
