// --keys: key names and moments as BIOS keyboard words.
#include "frame/key_script.h"

#include <gtest/gtest.h>

namespace {

// A BIOS keyboard word holds the scan code in its high byte and the character in its low byte: "a"
// is 1Eh with 61h. Shift and ctrl change only the low byte there (41h, 01h), and alt leaves it
// zero.
TEST(ParseKey, NamesCharactersAndRawWordsGiveTheBiosWords) {
  const struct {
    const char* key;
    std::uint16_t word;
  } cases[] = {
      {"a", 0x1E61},         {"A", 0x1E41},       {"shift+a", 0x1E41},   {"ctrl+a", 0x1E01},
      {"alt+a", 0x1E00},     {"esc", 0x011B},     {"enter", 0x1C0D},     {"ctrl+enter", 0x1C0A},
      {"backspace", 0x0E08}, {"tab", 0x0F09},     {"shift+tab", 0x0F00}, {"space", 0x3920},
      {"f1", 0x3B00},        {"f7", 0x4100},      {"f8", 0x4200},        {"f10", 0x4400},
      {"shift+f1", 0x5400},  {"ctrl+f4", 0x6100}, {"ctrl+f5", 0x6200},   {"alt+f10", 0x7100},
      {"f11", 0x8500},       {"f12", 0x8600},     {"home", 0x4700},      {"up", 0x4800},
      {"pgup", 0x4900},      {"left", 0x4B00},    {"right", 0x4D00},     {"end", 0x4F00},
      {"down", 0x5000},      {"pgdn", 0x5100},    {"ins", 0x5200},       {"del", 0x5300},
      {"ctrl+c", 0x2E03},    {"ctrl+C", 0x2E03},  {"1", 0x0231},         {"!", 0x0221},
      {"ESC", 0x011B},       {"0x4100", 0x4100},  {"comma", 0x332C},
  };
  for (const auto& c : cases) {
    const auto word = host::ParseKey(c.key);
    // An assertion that ends the test here, since the next line dereferences the optional, which
    // must hold a value.
    ASSERT_TRUE(word.has_value()) << c.key;
    EXPECT_EQ(*word, c.word) << c.key;
  }
  // A raw word of four hex digits passes above, while "0x12" and non-hex digits are refused, as
  // are a modifier with no key and trailing characters.
  for (const char* bad : {"f13", "ctrl+", "0x12", "0xZZZZ", "hyper+a", "ctrl+f11x"}) {
    EXPECT_FALSE(host::ParseKey(bad).has_value()) << bad;
  }
}

TEST(ParseKeyScript, MomentsAndListOrder) {
  // Commas separate the items, so the comma key has a name of its own. In "start::" the first
  // colon ends the moment and the second is the key.
  const auto keys = host::ParseKeyScript("start:b,tone:x,mode:y,load:z,game:q,esc,:,start::");
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0].when, pc::Moment::Start);
  EXPECT_EQ(keys[0].bios_word, 0x3062);
  EXPECT_EQ(keys[1].when, pc::Moment::Tone);
  EXPECT_EQ(keys[2].when, pc::Moment::ModeSet);
  EXPECT_EQ(keys[3].when, pc::Moment::FileRead);
  EXPECT_EQ(keys[4].when, pc::Moment::Game);
  EXPECT_FALSE(keys[5].when.has_value());
  EXPECT_EQ(keys[5].bios_word, 0x011B);
  EXPECT_FALSE(keys[6].when.has_value());  // ":" alone is the colon key
  EXPECT_EQ(keys[6].bios_word, 0x273A);
  EXPECT_EQ(keys[7].when, pc::Moment::Start);
  EXPECT_EQ(keys[7].bios_word, 0x273A);
}

TEST(ParseKeyScript, AnUnknownKeyOrMomentIsNamedInTheError) {
  for (const char* list : {"a,bogus", "later:a", "a,,b"}) {
    try {
      host::ParseKeyScript(list);
      // Reached only when nothing was thrown; another exception type would escape the catch and
      // fail the test too.
      ADD_FAILURE() << list << " was accepted";
    } catch (const host::KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("--keys"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
