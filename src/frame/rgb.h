// One colour of the screen as the host shows it: 8 bits for each of red, green and blue.
#pragma once

#include <cstdint>

namespace host {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

}  // namespace host
