// The calendar time of the user's time zone.
#pragma once

#include <ctime>

namespace host {

std::tm LocalTime(std::time_t time);

}  // namespace host
