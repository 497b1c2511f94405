/*
 * Builds whole text screens in memory and reports where a captured one departs from them. Each
 * screen starts from BlankTextMemory, then gets its colours from PutAttributes and its words from
 * PutText. A cell is two bytes, the character at the even offset and the attribute at the odd one.
 * The two writers touch different bytes, so their order does not matter, but the blank fill has to
 * come first because it sets both.
 */
#include "support/expected_screens.h"

#include <cstdio>

namespace testing_support {

TextMemory BlankTextMemory(std::uint8_t character, std::uint8_t attribute) {
  TextMemory memory{};
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = character;
    memory[i + 1] = attribute;
  }
  return memory;
}

void PutText(TextMemory& memory, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Row 1, column 30 gives offset 160 + 60 = 220. Nothing checks the range, so the text must end
    // within the 2,000 cells. The cast keeps codes such as A2h intact where char is signed.
    memory[static_cast<std::size_t>(row * 160 + column * 2) + i * 2] =
        static_cast<std::uint8_t>(text[i]);
  }
}

void PutAttributes(TextMemory& memory, int row, int column, const std::vector<CellRun>& runs) {
  std::size_t cell = static_cast<std::size_t>(row * 80 + column);
  for (const CellRun& run : runs) {
    // The cell index carries over from one run to the next, so runs join without a gap. Row 1,
    // column 3 is cell 83, whose attribute is byte 167.
    for (int i = 0; i < run.count; ++i) memory[cell++ * 2 + 1] = run.value;
  }
}

TextMemory ExpectedTitleScreen() {
  // Text mode 03h leaves blanks; the attribute layer is then filled with 0.
  TextMemory m = BlankTextMemory(0x20, 0x00);
  // The attribute lines start at column 3 of rows 1-22; an 80-byte line runs on into columns
  // 0-2 of the row below.
  const std::vector<std::vector<CellRun>> attribute_lines = {{{80, 0x0B}},
                                                             {{80, 0x09}},
                                                             {{80, 0x01}},
                                                             {{80, 0x0B}},
                                                             {{80, 0x01}},
                                                             {{80, 0x01}},
                                                             {{80, 0x01}},
                                                             {{80, 0x09}},
                                                             {{80, 0x01}},
                                                             {{30, 0x0B}, {20, 0x03}},
                                                             {{30, 0x0B}, {20, 0x03}},
                                                             {{80, 0x01}},
                                                             {{37, 0x0B}, {7, 0x03}},
                                                             {{80, 0x01}},
                                                             {{80, 0x01}},
                                                             {{80, 0x01}},
                                                             {{54, 0x04}, {12, 0x0C}},
                                                             {{54, 0x04}, {20, 0x0C}},
                                                             {{36, 0x04}, {21, 0x0C}},
                                                             {{42, 0x04}, {11, 0x0C}},
                                                             {{80, 0x01}},
                                                             {{42, 0x04}, {20, 0x0C}}};
  for (std::size_t k = 0; k < attribute_lines.size(); ++k) {
    // Entry 0 lands on row 1. Entry 9 lands on row 10, where 30 cells of 0Bh cover columns 3-32
    // and 20 of 03h cover 33-52: the menu letter at column 32 gets the first colour and the rest
    // of its line the second.
    PutAttributes(m, 1 + static_cast<int>(k), 3, attribute_lines[k]);
  }
  PutText(m, 1, 30, "ZEBOR KASTRIN  EN EUROPA");
  PutText(m, 2, 40, "(II)");
  PutText(m, 4, 33, "\"NOCHE DE ZAFIROS\"");
  PutText(m, 8, 30, "Selecciona modo grafico:");
  PutText(m, 10, 32, "a- CGA   [4 colores]");
  PutText(m, 11, 32, "b- MCGA [32 colores]");
  PutText(m, 13, 37, "ESC: Salir");
  PutText(m, 17, 15, "ZEBOR KASTRIN es un personaje creado por  XAVO TERNADI");
  PutText(m, 18, 3, "La serie ZEBOR KASTRIN EN EUROPA ha sido escrita por  RAMON ELOY FUSTERADO");
  PutText(m, 19, 24, "Programaci\xA2n:  LUCAS y TEODORO BRAUX");
  // The literal is split after \xA0 because a hex escape takes in every hex digit that follows,
  // and the f of "fico" is one.
  PutText(m, 20, 28,
          "Dise\xA4o gr\xA0"
          "fico:  NUBO TALLER");
  // The publisher's line: the magazine's name begins at column 45, where the light red starts.
  PutText(m, 22, 11, "Publicado en 1996 por la revista  QUIMBOLERA");
  return m;
}

TextMemory ExpectedExitScreen() {
  // No fill: every cell keeps the blank and 07h that text mode 03h leaves.
  TextMemory m = BlankTextMemory(0x20, 0x07);
  // The notice is 36 characters long, so the 40 cells colour all of it and four blanks after it.
  PutAttributes(m, 0, 0, {{40, 0x0E}});
  PutText(m, 0, 0, kExitNotice);
  return m;
}

TextMemory ExpectedContinuationScreen() {
  TextMemory m = BlankTextMemory(0x20, 0x00);
  // The magazine's name begins 35 characters into the text, at column 52, just where 0Ch takes
  // over from 04h.
  PutAttributes(m, 11, 17, {{35, 0x04}, {12, 0x0C}});
  PutAttributes(m, 12, 17, {{46, 0x0E}});
  PutText(m, 11, 17, "Continuara en el proximo n\xA3mero de QUIMBOLERA:");
  PutText(m, 12, 35, "MURO DE ORO");
  return m;
}

std::string DescribeDifferences(const TextMemory& expected,
                                const std::vector<std::uint8_t>& actual) {
  // The sizes are compared first because the loop below indexes both memories up to byte 3999.
  if (actual.size() != expected.size()) {
    return "text memory holds " + std::to_string(actual.size()) + " bytes, not 4000";
  }
  std::string report;
  int shown = 0;
  // Stops after eight differing cells, so a wholly wrong screen still gives a short message.
  for (std::size_t cell = 0; cell < 2000 && shown < 8; ++cell) {
    const std::size_t i = cell * 2;
    if (expected[i] == actual[i] && expected[i + 1] == actual[i + 1]) continue;
    char line[160];
    // Each pair is character/attribute, the found one before the expected one. Cell 87, for
    // example, is reported as row 1, column 7.
    std::snprintf(line, sizeof line, "row %zu, column %zu: %02Xh/%02Xh, expected %02Xh/%02Xh\n",
                  cell / 80, cell % 80, actual[i], actual[i + 1], expected[i], expected[i + 1]);
    report += line;
    ++shown;
  }
  return report;
}

}  // namespace testing_support
