// The launcher's text screens as complete 4,000-byte text memories, built from the screens'
// published layout: which characters stand at which columns of which rows, and the colours of
// the attribute lines. Written out independently of the launcher's own records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using TextMemory = std::array<std::uint8_t, 4000>;

struct CellRun {
  int count;
  std::uint8_t value;
};

// A text memory with every cell holding `character` and `attribute`.
TextMemory BlankTextMemory(std::uint8_t character, std::uint8_t attribute);
// Places code page 437 text at (row, column) in the character bytes.
void PutText(TextMemory& memory, int row, int column, std::string_view text);
// Writes runs of attribute values cell after cell from (row, column), running on past the end
// of the row as text memory does.
void PutAttributes(TextMemory& memory, int row, int column, const std::vector<CellRun>& runs);

TextMemory ExpectedTitleScreen();
TextMemory ExpectedExitScreen();
TextMemory ExpectedContinuationScreen();

// "row 3, column 7: character 'x' (78h) attribute 0Bh, expected ..." for the first few cells
// that differ; empty when the memories are equal.
std::string DescribeDifferences(const TextMemory& expected,
                                const std::vector<std::uint8_t>& actual);

inline constexpr std::string_view kExitNotice = "Fin del programa. \xADHasta la pr\xA2xima!";

}  // namespace testing_support
