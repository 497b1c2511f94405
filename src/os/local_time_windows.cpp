/*
 * Microsoft's localtime_s takes the result first, then the time.
 */
#include "os/local_time.h"

namespace host {

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_s(&local, &time);
  return local;
}

}  // namespace host
