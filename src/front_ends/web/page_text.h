// What the page says in words: the launcher's notices as the visitor knows the episode's files,
// and a text screen as the lines of text it shows, for those who read the page without seeing it.
#pragma once

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host::web {

// `notice` as the page shows it: the episode's files named as the visitor knows them (the path of
// the folder that the page fills for the launcher, `game_directory`, left off, or said as "the
// episode's folder" where it stands alone), without advice on tools that only the native build
// brings (the picture tool).
std::string NoticeForThePage(std::string_view notice, std::string_view game_directory);

// The text of the text screen: each row's characters (code page 437 glyphs in UTF-8) up to its
// last one that shows (not a blank, nor in the colour of its background), rows that show nothing
// left off, one row a line. Empty outside text mode.
std::string ScreenText(const pc::Machine& machine);

}  // namespace host::web
