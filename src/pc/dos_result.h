// What a DOS function hands back: the carry flag set on failure, AX (a result, or the error code
// when the carry is set) and, for the functions that give one, BX.
#pragma once

#include <cstdint>

namespace pc {

// DOS error codes, as AX holds them when a function returns with the carry flag set.
enum class DosError : std::uint16_t {
  InvalidFunction = 0x01,
  FileNotFound = 0x02,
  PathNotFound = 0x03,
  TooManyOpenFiles = 0x04,
  AccessDenied = 0x05,
  InvalidHandle = 0x06,
  InsufficientMemory = 0x08,
  InvalidBlockAddress = 0x09,
  BadEnvironment = 0x0A,
  BadFormat = 0x0B,
  InvalidAccessCode = 0x0C,
};

// The code as AX holds it.
constexpr std::uint16_t DosCode(DosError error) {
  return static_cast<std::uint16_t>(error);
}

struct DosResult {
  bool carry = false;
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
};

// A function that failed with `error` (and, for those that give one, BX).
constexpr DosResult DosFailure(DosError error, std::uint16_t bx = 0) {
  return {true, DosCode(error), bx};
}

}  // namespace pc
