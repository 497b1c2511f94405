// The page's words: the launcher's notices name the episode's files as the visitor knows them.
#include "front_ends/web/page_text.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

TEST(PageText, NoticesNameTheEpisodesFilesAsTheVisitorKnowsThem) {
  struct Case {
    const char* notice;
    const char* shown;
  };
  for (const Case& c : {
           Case{"dm96.v: not found in /episode", "dm96.v: not found in the episode's folder"},
           Case{"dm97.c: 41 columns; picture not shown (for the details: dmpic info "
                "/episode/dm97.c)",
                "dm97.c: 41 columns; picture not shown"},
           Case{"/episode/ZK2.EXE: too large", "ZK2.EXE: too large"},
           Case{"/episodes/x is another folder", "/episodes/x is another folder"},
           Case{"ZK2.EXE ended", "ZK2.EXE ended"},
       }) {
    EXPECT_EQ(NoticeForThePage(c.notice, "/episode"), c.shown) << c.notice;
  }
}

}  // namespace
}  // namespace host::web
