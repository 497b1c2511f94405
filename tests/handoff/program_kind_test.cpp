// Which programs a game file is, from its first bytes, on each system the launcher runs on: the
// same rules everywhere, so that each build can be checked on any.
#include "handoff/program_kind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using host::HostSystem;
using host::ProgramKind;

std::vector<std::uint8_t> MzHeader(std::uint32_t new_header_offset, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[0x3C + i] = static_cast<std::uint8_t>(new_header_offset >> (8 * i));
  }
  return bytes;
}

TEST(ProgramKind, EachSystemTellsItsOwnProgramsFromDosProgramsAndForeignOnes) {
  auto pe = MzHeader(0x80, 0x200);
  pe[0x80] = 'P';
  pe[0x81] = 'E';
  auto ne = MzHeader(0x80, 0x200);  // a 16-bit Windows or OS/2 program: DOS runs its stub
  ne[0x80] = 'N';
  ne[0x81] = 'E';
  const auto beyond = MzHeader(0x1000, 0x200);
  const std::vector<std::uint8_t> com = {0xB4, 0x4C, 0xCD, 0x21};
  const std::vector<std::uint8_t> elf = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  const std::vector<std::uint8_t> script = {'#', '!', '/', 'b', 'i', 'n'};
  const std::vector<std::uint8_t> empty;
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    ProgramKind on_windows;
    ProgramKind on_unix;  // and in the page
  };
  for (const Case& c : {
           Case{"PE", pe, ProgramKind::Host, ProgramKind::Dos},
           Case{"NE", ne, ProgramKind::Dos, ProgramKind::Dos},
           Case{"offset beyond", beyond, ProgramKind::Dos, ProgramKind::Dos},
           Case{".com", com, ProgramKind::Dos, ProgramKind::Dos},
           Case{"ELF", elf, ProgramKind::NotAProgram, ProgramKind::Host},
           Case{"script", script, ProgramKind::NotAProgram, ProgramKind::Host},
           Case{"empty", empty, ProgramKind::NotAProgram, ProgramKind::NotAProgram},
       }) {
    EXPECT_EQ(host::ClassifyProgram(c.bytes, HostSystem::Windows), c.on_windows) << c.name;
    EXPECT_EQ(host::ClassifyProgram(c.bytes, HostSystem::Unix), c.on_unix) << c.name;
    EXPECT_EQ(host::ClassifyProgram(c.bytes, HostSystem::Page), c.on_unix) << c.name;
  }
}

// DOS loads a file with no MZ (or ZM) header whole into one 64 KB segment, after the 256-byte
// program segment prefix; every build refuses what cannot fit there before it starts anything.
TEST(ProgramKind, DosLoadsAProgramWithoutAnMzHeaderOnlyWhenItFitsOneSegment) {
  const std::vector<std::uint8_t> zeros = {0, 0};
  const std::vector<std::uint8_t> mz = {'M', 'Z'};
  const std::vector<std::uint8_t> zm = {'Z', 'M'};
  const std::vector<std::uint8_t> one = {0xC3};
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& first;
    std::uintmax_t size;
    bool loads;
  };
  for (const Case& c : {
           Case{"image of 64 KB less 256 bytes", zeros, 0x10000 - 0x100, true},
           Case{"image a byte larger", zeros, 0x10000 - 0x100 + 1, false},
           Case{"70,000 zero bytes", zeros, 70000, false},
           Case{"MZ header, 2 MB", mz, 2 << 20, true},
           Case{"ZM header, 2 MB", zm, 2 << 20, true},
           Case{"one byte", one, 1, true},
       }) {
    EXPECT_EQ(!host::DosLoadProblem(c.first, c.size).has_value(), c.loads) << c.name;
  }
}

}  // namespace
