// What kind of program a game file is, from its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace host {

enum class ProgramKind { Host, Dos, NotAProgram };

// The system the launcher runs on, as far as the programs it can start directly go.
enum class HostSystem {
  Unix,     // ELF programs and scripts
  Windows,  // PE programs
  Page,     // a browser page: none, but its programs are told apart from DOS ones
};

// This build's system: Unix or Windows.
HostSystem ThisSystem();

// What the file's first bytes make it on `system`: on Unix (and in the page) an ELF file or a
// script starting with "#!" runs on the host; an "MZ" or "ZM" header, or any other content (a
// .com-style image), is a DOS program. On Windows an MZ header with a PE header behind it runs on
// the host, and ELF files and scripts are no programs.
ProgramKind ClassifyProgram(std::span<const std::uint8_t> first_bytes, HostSystem system);

// The largest .com-style image: a 64 KB segment less the program segment prefix.
inline constexpr std::uintmax_t kLargestComImage = 0xFF00;

// Why DOS cannot load a DOS program of `size` bytes that starts with `first_bytes` (two at
// least, when it has them): without an "MZ" or "ZM" header it is loaded whole into one segment,
// so it must fit there. Nothing when DOS can load it.
std::optional<std::string_view> DosLoadProblem(std::span<const std::uint8_t> first_bytes,
                                               std::uintmax_t size);

}  // namespace host
