// What kind of program a game file is, from its first bytes.
#pragma once

#include <cstdint>
#include <span>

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

}  // namespace host
