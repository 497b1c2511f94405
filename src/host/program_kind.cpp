/*
 * Tells from a file's first bytes how to run it: ELF and #! files on the host, any other file that
 * is not empty as a DOS program.
 */
#include "host/program_kind.h"

#include <algorithm>
#include <string_view>

namespace host {

ProgramKind ClassifyProgram(std::span<const std::uint8_t> first_bytes) {
  if (first_bytes.empty()) return ProgramKind::NotAProgram;
  const auto starts_with = [&](std::string_view magic) {
    return first_bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), first_bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
  };
  // Split because E is a hex digit and would join the \x7F escape.
  if (starts_with("\x7F"
                  "ELF") ||
      starts_with("#!"))
    return ProgramKind::Host;
  return ProgramKind::Dos;
}

}  // namespace host
