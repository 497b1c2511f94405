/*
 * Builds the launcher's text screens at compile time as byte records: a start row and column,
 * lines that each end in a zero byte, and a closing FFh. Lines are put together from pieces,
 * either runs of one byte or text. RecordSize measures a record and BuildRecord fills it from the
 * same list. Screens come in pairs, one record with the characters and one with the colour
 * attributes for the same lines, so a change of layout in one needs the same change in the other.
 */
#include "textscreen/screen_records.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace textscreen {
namespace {

// A stretch of one line: `count` copies of `byte`, or the bytes of `text`.
struct Piece {
  // Counts only when `text` is empty; otherwise the length of the text decides.
  std::size_t count = 0;
  std::uint8_t byte = 0;
  std::string_view text{};
};
constexpr Piece Blanks(std::size_t count) { return {count, 0x20, {}}; }
constexpr Piece Run(std::size_t count, std::uint8_t value) { return {count, value, {}}; }
constexpr Piece Text(std::string_view text) { return {0, 0, text}; }

using Line = std::initializer_list<Piece>;

// Must add up just what BuildRecord writes. One line with a run of 40 gives 3 + 40 + 1 = 44 bytes.
constexpr std::size_t RecordSize(std::initializer_list<Line> lines) {
  std::size_t size = 2 + 1;  // row, column, end mark
  for (const Line& line : lines) {
    for (const Piece& piece : line) size += piece.text.empty() ? piece.count : piece.text.size();
    size += 1;  // the zero byte
  }
  return size;
}

// N has to be the RecordSize of the same lines: a smaller one would write past the array, which
// stops the build, and a larger one would leave zeros after the end mark.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> BuildRecord(std::uint8_t row, std::uint8_t column,
                                                  std::initializer_list<Line> lines) {
  std::array<std::uint8_t, N> bytes{};
  std::size_t at = 0;
  bytes[at++] = row;
  bytes[at++] = column;
  for (const Line& line : lines) {
    for (const Piece& piece : line) {
      if (piece.text.empty()) {
        for (std::size_t i = 0; i < piece.count; ++i) bytes[at++] = piece.byte;
      } else {
        for (const char c : piece.text) bytes[at++] = static_cast<std::uint8_t>(c);
      }
    }
    // Since zero ends a line, a piece can't hold a zero byte of its own without looking like a
    // line end.
    bytes[at++] = 0x00;
  }
  bytes[at++] = 0xFF;
  return bytes;
}

// The lines are expanded twice, because a size taken from a function parameter couldn't serve as a
// template argument. They come in as variadic arguments since the commas inside the braces would
// otherwise split them.
#define SCREEN_RECORD(name, row, column, ...)                                          \
  constexpr auto name =                                                                \
      BuildRecord<RecordSize({__VA_ARGS__})>(row, column, {__VA_ARGS__})

// Code page 437 bytes of the Spanish texts.
#define CP437_o_ACUTE "\xA2"
#define CP437_n_TILDE "\xA4"
// Kept as a literal of its own: written as one string with the "fico" that follows it in the
// title, the escape would take in the f as a third hex digit.
#define CP437_a_ACUTE "\xA0"
#define CP437_u_ACUTE "\xA3"
#define CP437_INVERTED_EXCLAMATION "\xAD"

// Takes two bytes in the record, a space and the line's zero.
constexpr Line kBlankLine = {Blanks(1)};

SCREEN_RECORD(kTitleText, 1, 3,
              {Blanks(27), Text("ZEBOR KASTRIN  EN EUROPA")},
              {Blanks(37), Text("(II)")},
              kBlankLine,
              {Blanks(30), Text("\"NOCHE DE ZAFIROS\"")},
              kBlankLine, kBlankLine, kBlankLine,
              {Blanks(27), Text("Selecciona modo grafico:")},
              kBlankLine,
              {Blanks(29), Text("a- CGA   [4 colores]")},
              {Blanks(29), Text("b- MCGA [32 colores]")},
              kBlankLine,
              {Blanks(34), Text("ESC: Salir")},
              kBlankLine, kBlankLine, kBlankLine,
              {Blanks(12), Text("ZEBOR KASTRIN es un personaje creado por  XAVO TERNADI")},
              {Text("La serie ZEBOR KASTRIN EN EUROPA ha sido escrita por  RAMON ELOY FUSTERADO")},
              {Blanks(21), Text("Programaci" CP437_o_ACUTE "n:  LUCAS y TEODORO BRAUX")},
              {Blanks(25), Text("Dise" CP437_n_TILDE "o gr" CP437_a_ACUTE "fico:  NUBO TALLER")},
              kBlankLine,
              // The publisher and the year; the magazine's name starts on byte 42, where the
              // light red run of its attribute line begins.
              {Blanks(8), Text("Publicado en 1996 por la revista  QUIMBOLERA")});

// Runs are measured against the text lines. In the menu, 29 blanks and the key letter make the 30
// bytes of light cyan, and the rest of the entry is cyan; for ESC it is 34 blanks and three
// letters, 37 in all.
SCREEN_RECORD(kTitleAttributes, 1, 3,
              {Run(80, 0x0B)},
              {Run(80, 0x09)},
              {Run(80, 0x01)},
              {Run(80, 0x0B)},
              {Run(80, 0x01)}, {Run(80, 0x01)}, {Run(80, 0x01)},
              {Run(80, 0x09)},
              {Run(80, 0x01)},
              {Run(30, 0x0B), Run(20, 0x03)},
              {Run(30, 0x0B), Run(20, 0x03)},
              {Run(80, 0x01)},
              {Run(37, 0x0B), Run(7, 0x03)},
              {Run(80, 0x01)}, {Run(80, 0x01)}, {Run(80, 0x01)},
              {Run(54, 0x04), Run(12, 0x0C)},
              {Run(54, 0x04), Run(20, 0x0C)},
              {Run(36, 0x04), Run(21, 0x0C)},
              {Run(42, 0x04), Run(11, 0x0C)},
              {Run(80, 0x01)},
              {Run(42, 0x04), Run(20, 0x0C)});

// The closing 17 blanks bring the second line to 46 bytes, the length of the first line and of its
// own attribute run.
SCREEN_RECORD(kContinuationText, 11, 17,
              {Text("Continuara en el proximo n" CP437_u_ACUTE "mero de QUIMBOLERA:")},
              {Blanks(18), Text("MURO DE ORO"), Blanks(17)});

// The first 35 attributes reach up to the space before the magazine's name, which gets the light
// red.
SCREEN_RECORD(kContinuationAttributes, 11, 17,
              {Run(35, 0x04), Run(12, 0x0C)},
              {Run(46, 0x0E)});

// The notice left on the screen when the launcher has ended: "The program has ended. See you
// next time!"
SCREEN_RECORD(kExitText, 0, 0,
              {Text("Fin del programa. " CP437_INVERTED_EXCLAMATION "Hasta la pr" CP437_o_ACUTE
                    "xima!")});

// Covers the 36 characters of the notice and four cells beyond.
SCREEN_RECORD(kExitAttributes, 0, 0, {Run(40, 0x0E)});

}  // namespace

const ScreenRecord TitleTextRecord{kTitleText};
const ScreenRecord TitleAttributeRecord{kTitleAttributes};
const ScreenRecord ContinuationTextRecord{kContinuationText};
const ScreenRecord ContinuationAttributeRecord{kContinuationAttributes};
const ScreenRecord ExitTextRecord{kExitText};
const ScreenRecord ExitAttributeRecord{kExitAttributes};

}  // namespace textscreen
