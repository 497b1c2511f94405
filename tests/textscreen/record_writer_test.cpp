// The record writer: line placement, run-on, one-cell blank lines, and the two layers kept apart.
#include <gtest/gtest.h>

#include <vector>

#include "support/expected_screens.h"
#include "support/test_front_end.h"
#include "textscreen/screen_records.h"
#include "textscreen/text_screen.h"

namespace {

using testing_support::TestMachine;
using textscreen::TextLayer;

// Returns a copy, not the view itself, so a snapshot taken before a write keeps the old bytes to
// compare against.
std::vector<std::uint8_t> TextMemoryOf(const pc::Machine& machine) {
  const auto view = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  return {view.begin(), view.end()};
}

// A cell is two bytes, the character and then its attribute, and a row is 80 cells. The offset is
// worked out here without TextCellOffset, so these reads do not lean on that function: cell (5, 3)
// is at 806, its attribute at 807.
std::uint8_t CharacterAt(const pc::Machine& m, int row, int column) {
  return m.memory().Read8(pc::kTextSegment, static_cast<std::uint16_t>(row * 160 + column * 2));
}
std::uint8_t AttributeAt(const pc::Machine& m, int row, int column) {
  return m.memory().Read8(pc::kTextSegment, static_cast<std::uint16_t>(row * 160 + column * 2 + 1));
}

// Fills both layers with a pattern so that any stray write shows.
void FillPattern(pc::Machine& machine) {
  // 4000 is 25 rows of 80 two-byte cells. i % 97 is at most 96 (0x60), so every byte lands in
  // 0x80-0xE0. The tests that use the pattern write only values below 0x80, so each byte they
  // write differs from what was there.
  for (std::uint16_t i = 0; i < 4000; ++i) {
    machine.memory().Write8(pc::kTextSegment, i, static_cast<std::uint8_t>(0x80 | (i % 97)));
  }
}

TEST(TextCellOffset, IsRowTimes160PlusColumnTimes2) {
  EXPECT_EQ(textscreen::TextCellOffset(0, 0), 0);
  EXPECT_EQ(textscreen::TextCellOffset(1, 3), 166);
  // The last cell: 24 * 160 + 79 * 2 = 3998, which leaves 3999, the last byte, for its attribute.
  EXPECT_EQ(textscreen::TextCellOffset(24, 79), 3998);
}

TEST(WriteScreenRecord, EightyByteLineRunsOnIntoTheNextRowAndTheNextLineStillStartsOneRowDown) {
  TestMachine t;
  FillPattern(t.machine);
  const auto before = TextMemoryOf(t.machine);
  // A record starts with its row and column. Lines of bytes follow, each closed by a 0, and 0xFF
  // where another line would begin ends the record. Line n starts n rows down, in the same column.
  std::vector<std::uint8_t> record = {4, 3};
  // From column 3 only 77 cells are left in row 4, so the last 3 of the 80 bytes fall in row 5.
  record.insert(record.end(), 80, 0x0B);
  record.push_back(0);
  record.insert(record.end(), {0x05, 0x06, 0});
  record.push_back(0xFF);
  textscreen::WriteScreenRecord(t.machine, record, TextLayer::Attributes);

  for (int column = 3; column < 80; ++column) EXPECT_EQ(AttributeAt(t.machine, 4, column), 0x0B);
  // Run-on into columns 0-2 of row 5; the second line starts at (5, 3).
  for (int column = 0; column < 3; ++column) EXPECT_EQ(AttributeAt(t.machine, 5, column), 0x0B);
  EXPECT_EQ(AttributeAt(t.machine, 5, 3), 0x05);
  EXPECT_EQ(AttributeAt(t.machine, 5, 4), 0x06);

  // Nothing else changed: no character byte, no attribute outside those 82 cells.
  const auto after = TextMemoryOf(t.machine);
  int changed = 0;
  for (std::size_t i = 0; i < 4000; ++i) {
    if (after[i] != before[i]) {
      ++changed;
      EXPECT_EQ(i % 2, 1u) << "character byte " << i << " written by an attribute record";
    }
  }
  // 80 cells from the first line and 2 from the second. The run-on ends at column 2 and the second
  // line begins at column 3, so no cell is counted for both.
  EXPECT_EQ(changed, 82);
}

TEST(WriteScreenRecord, LaterLineOverwritesTheRunOnOfAnEarlierOne) {
  TestMachine t;
  // Line 0 of 83 bytes from (0, 0) reaches (1, 2); line 1 starts at (1, 0) and wins.
  std::vector<std::uint8_t> record = {0, 0};
  record.insert(record.end(), 83, 'x');
  record.insert(record.end(), {0, 'y', 0, 0xFF});
  textscreen::WriteScreenRecord(t.machine, record, TextLayer::Characters);
  EXPECT_EQ(CharacterAt(t.machine, 1, 0), 'y');
  EXPECT_EQ(CharacterAt(t.machine, 1, 1), 'x');
  EXPECT_EQ(CharacterAt(t.machine, 1, 2), 'x');
  // The 83 bytes end at column 2. This test lays down no pattern, so the space is what the new
  // machine already held.
  EXPECT_EQ(CharacterAt(t.machine, 1, 3), 0x20);
}

TEST(WriteScreenRecord, BlankLineWritesExactlyOneCellAtTheRecordsColumn) {
  TestMachine t;
  FillPattern(t.machine);
  const auto before = TextMemoryOf(t.machine);
  // A blank line is stored as a single space. The zeros move the writer down a row but write
  // nothing themselves, so 'C' lands in row 9.
  const std::vector<std::uint8_t> record = {7, 20, 'A', 'B', 0, ' ', 0, 'C', 0, 0xFF};
  textscreen::WriteScreenRecord(t.machine, record, TextLayer::Characters);
  auto expected = before;
  // Column 20 is byte 40 of its row. Comparing the whole of text memory also catches padding on
  // either side of the short lines.
  expected[7 * 160 + 40] = 'A';
  expected[7 * 160 + 42] = 'B';
  expected[8 * 160 + 40] = ' ';
  expected[9 * 160 + 40] = 'C';
  EXPECT_EQ(TextMemoryOf(t.machine), expected);
}

TEST(WriteScreenRecord, OneLineRecordStopsAtTheEndMark) {
  TestMachine t;
  FillPattern(t.machine);
  const auto before = TextMemoryOf(t.machine);
  // Bytes after the end mark look like another line; they must not be written.
  const std::vector<std::uint8_t> record = {0, 0, 'H', 'i', 0, 0xFF, 'X', 'Y', 0, 0xFF};
  textscreen::WriteScreenRecord(t.machine, record, TextLayer::Characters);
  auto expected = before;
  expected[0] = 'H';
  expected[2] = 'i';
  EXPECT_EQ(TextMemoryOf(t.machine), expected);
}

TEST(FillTextLayer, TouchesOnlyItsOwnLayer) {
  for (const TextLayer layer : {TextLayer::Characters, TextLayer::Attributes}) {
    TestMachine t;
    FillPattern(t.machine);
    const auto before = TextMemoryOf(t.machine);
    // Zero occurs nowhere in the pattern, so a byte of this layer that the fill skipped would
    // show.
    textscreen::FillTextLayer(t.machine, layer, 0x00);
    const auto after = TextMemoryOf(t.machine);
    const std::size_t own = layer == TextLayer::Characters ? 0 : 1;
    for (std::size_t i = 0; i < 4000; ++i) {
      EXPECT_EQ(after[i], i % 2 == own ? 0x00 : before[i]) << "byte " << i;
    }
  }
}

// The three screens, written as the launcher writes them, cell by cell against their layout.
TEST(Screens, TitleScreenOverAnAllZeroAttributeLayer) {
  TestMachine t;
  t.machine.SetVideoMode(0x03);
  // The fill has to come before the attribute record, whose bytes it would otherwise wipe out.
  textscreen::FillTextLayer(t.machine, TextLayer::Attributes, 0);
  textscreen::WriteScreenRecord(t.machine, textscreen::TitleAttributeRecord, TextLayer::Attributes);
  textscreen::WriteScreenRecord(t.machine, textscreen::TitleTextRecord, TextLayer::Characters);
  const auto actual = TextMemoryOf(t.machine);
  EXPECT_EQ(testing_support::DescribeDifferences(testing_support::ExpectedTitleScreen(), actual),
            "");

  // A few cells the layout states in words.
  EXPECT_EQ(AttributeAt(t.machine, 2, 0), 0x0B);   // run-on of row 1
  EXPECT_EQ(AttributeAt(t.machine, 9, 2), 0x09);   // run-on of row 8
  EXPECT_EQ(AttributeAt(t.machine, 22, 1), 0x01);  // run-on of row 21
  EXPECT_EQ(AttributeAt(t.machine, 10, 53), 0x00);
  EXPECT_EQ(AttributeAt(t.machine, 22, 65), 0x00);
  EXPECT_EQ(CharacterAt(t.machine, 22, 45), 'Q');
  EXPECT_EQ(AttributeAt(t.machine, 22, 45), 0x0C);
  EXPECT_EQ(AttributeAt(t.machine, 22, 44), 0x04);
  for (const int row : {0, 23, 24}) {
    for (int column = 0; column < 80; ++column) {
      EXPECT_EQ(CharacterAt(t.machine, row, column), 0x20);
      EXPECT_EQ(AttributeAt(t.machine, row, column), 0x00);
    }
  }
}

TEST(Screens, ExitScreenOverTheModeSetsAttributes) {
  TestMachine t;
  t.machine.SetVideoMode(0x03);
  // There is no fill here, unlike on the other two screens: cells outside the attribute record
  // must keep the attributes that the mode set left.
  textscreen::WriteScreenRecord(t.machine, textscreen::ExitAttributeRecord, TextLayer::Attributes);
  textscreen::WriteScreenRecord(t.machine, textscreen::ExitTextRecord, TextLayer::Characters);
  EXPECT_EQ(testing_support::DescribeDifferences(testing_support::ExpectedExitScreen(),
                                                 TextMemoryOf(t.machine)),
            "");
  EXPECT_EQ(testing_support::kExitNotice.size(), 36u);
  EXPECT_NE(testing_support::kExitNotice.front(), ' ');
}

TEST(Screens, ContinuationScreenOverAnAllZeroAttributeLayer) {
  TestMachine t;
  t.machine.SetVideoMode(0x03);
  textscreen::FillTextLayer(t.machine, TextLayer::Attributes, 0);
  textscreen::WriteScreenRecord(t.machine, textscreen::ContinuationAttributeRecord,
                                TextLayer::Attributes);
  textscreen::WriteScreenRecord(t.machine, textscreen::ContinuationTextRecord,
                                TextLayer::Characters);
  EXPECT_EQ(testing_support::DescribeDifferences(testing_support::ExpectedContinuationScreen(),
                                                 TextMemoryOf(t.machine)),
            "");
  EXPECT_EQ(AttributeAt(t.machine, 11, 63), 0x0C);  // one byte past the text line
  // The attribute record reaches one cell further than the text record, so this cell has a colour
  // but still holds a space.
  EXPECT_EQ(CharacterAt(t.machine, 11, 63), 0x20);
}

}  // namespace
