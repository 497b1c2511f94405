#include "handoff/program_kind.h"

#include <algorithm>
#include <string_view>

#include "frame/message_text.h"
#include "frame/translation.h"

namespace host {

ProgramKind ClassifyProgram(std::span<const std::uint8_t> first_bytes, HostSystem system) {
  if (first_bytes.empty()) return ProgramKind::NotAProgram;
  const auto starts_with = [&](std::string_view magic) {
    return first_bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), first_bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
  };
  const bool unix_program = starts_with(
                                "\x7F"
                                "ELF") ||
                            starts_with("#!");
  if (system != HostSystem::Windows) return unix_program ? ProgramKind::Host : ProgramKind::Dos;
  // A Windows program: an MZ header whose e_lfanew, at 0x3C, leads to a "PE\0\0" signature.
  // Behind any other MZ header is a DOS program (or a Windows program's DOS stub alone).
  constexpr std::size_t kNewHeaderOffset = 0x3C;
  if (starts_with("MZ") && first_bytes.size() >= kNewHeaderOffset + 4) {
    std::size_t pe = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      pe |= static_cast<std::size_t>(first_bytes[kNewHeaderOffset + i]) << (8 * i);
    }
    if (pe >= kNewHeaderOffset + 4 && pe <= first_bytes.size() - 4 &&
        std::string_view(reinterpret_cast<const char*>(first_bytes.data()) + pe, 4) ==
            std::string_view("PE\0\0", 4)) {
      return ProgramKind::Host;
    }
  }
  // A program for Linux or another Unix: nothing Windows or DOS can run.
  return unix_program ? ProgramKind::NotAProgram : ProgramKind::Dos;
}

std::optional<std::string_view> DosLoadProblem(std::span<const std::uint8_t> first_bytes,
                                               std::uintmax_t size) {
  const bool exe_header =
      first_bytes.size() >= 2 && ((first_bytes[0] == 'M' && first_bytes[1] == 'Z') ||
                                  (first_bytes[0] == 'Z' && first_bytes[1] == 'M'));
  if (!exe_header && size > kLargestComImage) {
    return N_("too large for a DOS program without an MZ header");
  }
  return std::nullopt;
}

}  // namespace host
