// The program's own words as pixels in the console font, apart from the PC's screen: a line of
// notices beside the picture, a box over it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/console_font.h"
#include "frame/rasteriser.h"
#include "frame/rgb.h"

namespace host {

// `utf8` as code page 437 bytes; a character that the code page lacks, a control character and
// a byte that is no part of a UTF-8 character each become '?'.
std::string Cp437Text(std::string_view utf8);

// `text` (code page 437) in lines of at most `columns` characters, broken after a blank where a
// line has one, at most `max_lines` of them; what does not fit ends the last line in "...".
std::vector<std::string> WrapText(std::string_view text, int columns, int max_lines);

struct TextBoxStyle {
  Rgb text;
  Rgb background;
  std::optional<Rgb> border;  // a line one dot wide round the box
  int margin = 0;             // dots between the box's edge and its text
};

// `lines` (code page 437) in `font`, one pixel for each dot, in a box `columns` characters wide
// and as high as the lines, in `style`'s colours and margin.
Image DrawTextBox(const ConsoleFont& font, std::span<const std::string> lines, int columns,
                  const TextBoxStyle& style);

// `over` drawn into `image` with its top-left corner at `x`, `y`, each of its pixels a square of
// `scale` x `scale`; what falls outside `image` is left out.
void DrawOver(Image& image, const Image& over, int x, int y, int scale = 1);

}  // namespace host
