/*
 * Reads the text of the picture check into a graphics mode and a list of picture numbers, then
 * shows them on the launcher's model PC. Parsing throws at the first piece it cannot read, so a
 * half-read list is never returned. Drawing sets the mode once and then shows the numbers in the
 * order given.
 */
#include "app/picture_drawing.h"

#include <charconv>
#include <string>

#include "frame/message_text.h"
#include "frame/recorder.h"
#include "frame/translation.h"
#include "launcher/picture_show.h"
#include "picture/picture_display.h"

namespace host {
namespace {

// The whole text must be digits: "96x" stops short of its end, "256" is too large, and a sign or a
// space is refused.
std::uint8_t ByteValue(std::string_view text, std::string_view what) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 255) {
    throw PictureDrawingError(MessageText(_("--draw-pictures: \"%s\" is not a %s from 0 to 255"),
                                          std::string(text).c_str(), _(std::string(what).c_str())));
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

PictureDrawing ParsePictureDrawing(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    throw PictureDrawingError(_("--draw-pictures: expected MODE:N[,N...], as in mcga:96,97"));
  }
  PictureDrawing drawing;
  const std::string_view mode = text.substr(0, colon);
  if (mode == "cga") {
    drawing.mode = picture::GraphicsMode::Cga;
  } else if (mode == "mcga") {
    drawing.mode = picture::GraphicsMode::Mcga;
  } else {
    // Other text is taken as the mode byte itself, without a check that the enum names it.
    drawing.mode = static_cast<picture::GraphicsMode>(ByteValue(mode, N_("graphics mode")));
  }
  std::string_view list = text.substr(colon + 1);
  for (;;) {
    const auto comma = list.find(',');
    // Without a comma the count is npos, which takes the rest. "96," leaves an empty last item,
    // which throws.
    drawing.numbers.push_back(ByteValue(list.substr(0, comma), N_("picture number")));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return drawing;
}

void DrawPictures(launcher::Launcher& launcher, const PictureDrawing& drawing, Recorder* recorder) {
  // SetGraphicsMode is passed no mode, so the state must hold it first.
  launcher.pictures.state.graphics_mode = drawing.mode;
  picture::SetGraphicsMode(launcher.pictures);
  for (const std::uint8_t number : drawing.numbers) {
    launcher::ShowPicture(launcher, number);
    if (recorder != nullptr) recorder->Snapshot(launcher.pc, "picture");
  }
}

}  // namespace host
