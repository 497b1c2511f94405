// Notices stay one line: control characters in the names they carry are written as escapes.
#include "frame/notice_line.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticeLine, ControlCharactersBecomeEscapes) {
  struct Case {
    std::string_view text;
    const char* line;
  };
  for (const Case c :
       {Case{"dm96.v: not found in /games/ep2", "dm96.v: not found in /games/ep2"},
        Case{"in /a\nb", "in /a\\nb"}, Case{"tab\there, cr\r", "tab\\there, cr\\r"},
        Case{"\x1B[2J cleared", "\\e[2J cleared"},
        Case{std::string_view("nul\0bell\a del\x7F", 14), "nul\\x00bell\\x07 del\\x7F"},
        Case{"quotes \" and ; stay", "quotes \" and ; stay"}, Case{"caf\xC3\xA9", "caf\xC3\xA9"},
        // A terminal obeys C1 controls as it does ESC: CSI (U+009B) in UTF-8, and as a byte.
        Case{"a\xC2\x9B"
             "2Jb",
             "a\\xC2\\x9B2Jb"},
        Case{"a\x9B"
             "2J",
             "a\\x9B2J"},
        Case{"latin-1 caf\xE9", "latin-1 caf\\xE9"}, Case{"cut \xE2\x82", "cut \\xE2\\x82"},
        Case{"\xE2\x82\xAC \xF0\x9F\x8E\xAE", "\xE2\x82\xAC \xF0\x9F\x8E\xAE"}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(host::NoticeLine(c.text), c.line);
  }
}

}  // namespace
