// Terminal key sequences to the words an IBM PC/AT keyboard interrupt stores: the scan code of
// the key in the high byte, the character (0 for keys without one) in the low byte.
#include "front_ends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::terminal::KeyDecoder;

constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

struct SequenceCase {
  const char* what;
  std::string bytes;
  std::vector<std::uint16_t> words;
};

std::vector<std::uint16_t> Decode(const std::string& bytes, bool force_pending = false) {
  KeyDecoder decoder = KeyDecoder::ForTerminalType("xterm");
  decoder.Push(bytes);
  std::vector<std::uint16_t> words;
  decoder.TakeKeys(words);
  if (force_pending && decoder.pending()) decoder.TakePending(words);
  return words;
}

TEST(KeyDecoder, TerminalSequencesBecomeTheKeyboardsWords) {
  const std::vector<SequenceCase> cases = {
      // The menu's letters: a and b on scan codes 1Eh and 30h.
      {"a", "a", {Word(0x1E, 'a')}},
      {"A", "A", {Word(0x1E, 'A')}},
      {"b", "b", {Word(0x30, 'b')}},
      {"B", "B", {Word(0x30, 'B')}},
      {"two keys at once", "ab", {Word(0x1E, 'a'), Word(0x30, 'b')}},
      // Ctrl+C is the C key (2Eh) with character 03h, not a signal.
      {"ctrl+c", "\x03", {Word(0x2E, 0x03)}},
      {"enter", "\r", {Word(0x1C, 0x0D)}},
      {"backspace as DEL", "\x7f", {Word(0x0E, 0x08)}},
      {"tab", "\t", {Word(0x0F, 0x09)}},
      {"shift+tab", "\x1b[Z", {Word(0x0F, 0x00)}},
      // Function keys: F1-F10 on scan codes 3Bh-44h; Shift adds 19h, Ctrl 23h, Alt 2Dh.
      {"f1", "\x1bOP", {Word(0x3B, 0)}},
      {"f7", "\x1b[18~", {Word(0x41, 0)}},
      {"f8", "\x1b[19~", {Word(0x42, 0)}},
      {"shift+f7", "\x1b[18;2~", {Word(0x5A, 0)}},
      {"shift+f1 as the terminal's F13", "\x1b[1;2P", {Word(0x54, 0)}},
      {"ctrl+f4", "\x1b[1;5S", {Word(0x61, 0)}},
      {"ctrl+f5", "\x1b[15;5~", {Word(0x62, 0)}},
      {"alt+f8", "\x1b[19;3~", {Word(0x6F, 0)}},
      // F11 and F12 of the enhanced keyboard: 85h and 86h.
      {"f12", "\x1b[24~", {Word(0x86, 0)}},
      // The cursor block: Up 48h, Left 4Bh, Right 4Dh, Down 50h, Home 47h, End 4Fh, PgUp 49h,
      // PgDn 51h, Ins 52h, Del 53h, each with character 0.
      {"up", "\x1b[A", {Word(0x48, 0)}},
      {"up in keypad transmit mode", "\x1bOA", {Word(0x48, 0)}},
      {"down", "\x1b[B", {Word(0x50, 0)}},
      {"right", "\x1b[C", {Word(0x4D, 0)}},
      {"left", "\x1b[D", {Word(0x4B, 0)}},
      {"home", "\x1b[H", {Word(0x47, 0)}},
      {"home in keypad transmit mode", "\x1bOH", {Word(0x47, 0)}},
      {"home as VT220 find", "\x1b[1~", {Word(0x47, 0)}},
      {"end", "\x1b[F", {Word(0x4F, 0)}},
      {"end as VT220 select", "\x1b[4~", {Word(0x4F, 0)}},
      {"page up", "\x1b[5~", {Word(0x49, 0)}},
      {"page down", "\x1b[6~", {Word(0x51, 0)}},
      {"insert", "\x1b[2~", {Word(0x52, 0)}},
      {"delete", "\x1b[3~", {Word(0x53, 0)}},
      // Ctrl+Up of the enhanced keyboard: 8Dh.
      {"ctrl+up", "\x1b[1;5A", {Word(0x8D, 0)}},
      // Alt with a letter: the letter's scan code and no character.
      {"alt+a",
       "\x1b"
       "a",
       {Word(0x1E, 0)}},
      // A character of another layout arrives as its code page 437 byte (n with tilde, A4h)
      // with no scan code, as characters typed on the keypad with Alt do.
      {"n with tilde", "\xc3\xb1", {Word(0x00, 0xA4)}},
      {"a character code page 437 lacks", "\xe2\x82\xac", {}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), c.words);
  }
}

// What a terminal answers to the graphics probe after the probe stopped waiting is no key, whole
// or in pieces; the keys around it are.
TEST(KeyDecoder, LateAnswersOfTheTerminalAreNoKeys) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"kitty's answer, then b", {"\x1b_Gi=31;OK\x1b\\b"}},
      {"an error answer holding the menu's letters, then b",
       {"\x1b_Gi=31;EINVAL:bad format a\x1b\\b"}},
      {"the cell size and the device attributes, then b", {"\x1b[6;18;9t\x1b[?62;cb"}},
      {"an answer in three reads", {"\x1b_Gi=31;EINV", "AL:a\x1b", "\\b"}},
  };
  for (const auto& [what, reads] : cases) {
    SCOPED_TRACE(what);
    KeyDecoder decoder = KeyDecoder::ForTerminalType("xterm");
    std::vector<std::uint16_t> words;
    for (const std::string& bytes : reads) {
      decoder.Push(bytes);
      decoder.TakeKeys(words);
    }
    if (decoder.pending()) decoder.TakePending(words);
    EXPECT_EQ(words, std::vector<std::uint16_t>{Word(0x30, 'b')});
  }
  // Alt with the minus key (82h) is still a key.
  EXPECT_EQ(Decode("\x1b_", true), std::vector<std::uint16_t>{Word(0x82, 0)});
}

TEST(KeyDecoder, EscAloneWaitsForTheRestOfASequenceThenCountsAsEsc) {
  KeyDecoder decoder = KeyDecoder::ForTerminalType("xterm");
  std::vector<std::uint16_t> words;
  decoder.Push("\x1b");
  decoder.TakeKeys(words);
  EXPECT_TRUE(words.empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_GT(decoder.sequence_wait().count(), 0);

  // The rest of a sequence within the wait: one key, not ESC.
  decoder.Push("[19~");
  decoder.TakeKeys(words);
  EXPECT_EQ(words, std::vector<std::uint16_t>{Word(0x42, 0)});
  EXPECT_FALSE(decoder.pending());

  // Nothing more within the wait: ESC (scan code 01h, character 1Bh).
  words.clear();
  decoder.Push("\x1b");
  decoder.TakeKeys(words);
  decoder.TakePending(words);
  EXPECT_EQ(words, std::vector<std::uint16_t>{Word(0x01, 0x1B)});
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
