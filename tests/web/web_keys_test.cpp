#include "front_ends/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace host::web {
namespace {

struct KeyCase {
  const char* name;
  BrowserKey key;
  std::optional<std::uint16_t> word;  // scan code high, character low, as the BIOS stores it
};

class BrowserKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, GivesTheWordTheKeyboardInterruptStores) {
  EXPECT_EQ(BiosWordForBrowserKey(GetParam().key), GetParam().word);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeyTest, testing::Values(
    // The menu's keys, in either case, and ESC.
    KeyCase{"a", {"a", "KeyA"}, 0x1E61},
    KeyCase{"ShiftA", {"A", "KeyA", true}, 0x1E41},
    KeyCase{"b", {"b", "KeyB"}, 0x3062},
    KeyCase{"CapsB", {"B", "KeyB"}, 0x3042},
    KeyCase{"Esc", {"Escape", "Escape"}, 0x011B},
    // The layout decides the character, the key's place the scan code: z on a German keyboard
    // is where the US one has Y; n with tilde on a Spanish one is code page 437's A4h.
    KeyCase{"GermanZ", {"z", "KeyY"}, 0x157A},
    KeyCase{"SpanishEnye", {"\xC3\xB1", "Semicolon"}, 0x27A4},
    // Extended keys are their scan code with a zero character.
    KeyCase{"F1", {"F1", "F1"}, 0x3B00},
    KeyCase{"Up", {"ArrowUp", "ArrowUp"}, 0x4800},
    KeyCase{"KeypadUp", {"ArrowUp", "Numpad8"}, 0x4800},
    KeyCase{"CtrlUp", {"ArrowUp", "ArrowUp", false, true}, 0x8D00},
    KeyCase{"Enter", {"Enter", "Enter"}, 0x1C0D},
    KeyCase{"KeypadDigit", {"8", "Numpad8"}, 0x4838},
    KeyCase{"CtrlC", {"c", "KeyC", false, true}, 0x2E03},
    KeyCase{"AltX", {"x", "KeyX", false, false, true}, 0x2D00},
    KeyCase{"AltDigit", {"1", "Digit1", false, false, true}, 0x7800},
    // Keys that type nothing on the PC.
    KeyCase{"ShiftAlone", {"Shift", "ShiftLeft", true}, std::nullopt},
    KeyCase{"DeadKey", {"Dead", "BracketLeft"}, std::nullopt},
    KeyCase{"EuroSign", {"\xE2\x82\xAC", "KeyE"}, std::nullopt},
    KeyCase{"BrokenText", {"\xC3", "KeyA"}, std::nullopt}),
    [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });
// clang-format on

}  // namespace
}  // namespace host::web
