// Notices stay one line: control characters in the names they carry are written as escapes, and
// so are the characters that would turn the line's direction unseen.
#include "frame/notice_line.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(NoticeLine, ControlAndDirectionCharactersBecomeEscapes) {
  struct Case {
    const char* name;
    std::string_view text;
    const char* line;
  };
  // NOLINTBEGIN(bugprone-sizeof-expression)
#define NOTICE_CASE(name, text, line) Case{name, std::string_view(text, sizeof(text) - 1), line},
  for (const Case c : {
#include "frame/notice_line_cases.inc"
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::NoticeLine(c.text), c.line);
  }
#undef NOTICE_CASE
  // NOLINTEND(bugprone-sizeof-expression)
}

}  // namespace
