// What a DOS function hands back: the carry flag set on failure, AX (a result, or the error code
// when the carry is set) and, for the functions that give one, BX.
#pragma once

#include <cstdint>

namespace pc {

struct DosResult {
  bool carry = false;
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
};

}  // namespace pc
