/*
 * Turns a window's place into one line of text and back; the two functions must agree on the order
 * of the fields: x, y, width, height.
 */
#include "frame/window_place.h"

#include <charconv>
#include <iterator>

namespace host {

std::string WindowPlaceText(const WindowPlace& place) {
  return std::to_string(place.x) + "," + std::to_string(place.y) + "," +
         std::to_string(place.width) + "," + std::to_string(place.height) +
         (place.fullscreen ? ",fullscreen" : "");
}

std::optional<WindowPlace> ParseWindowPlace(std::string_view text) {
  WindowPlace place;
  int* const fields[] = {&place.x, &place.y, &place.width, &place.height};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != ',') return std::nullopt;
      text.remove_prefix(1);
    }
    // Negative numbers pass, as for a window left of the desktop's origin, but a space or a plus
    // sign fails: "-5,0,640,400" gives x = -5.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *fields[i]);
    if (error != std::errc{}) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  if (text == ",fullscreen") {
    place.fullscreen = true;
  } else if (!text.empty()) {
    return std::nullopt;
  }
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  return place;
}

}  // namespace host
