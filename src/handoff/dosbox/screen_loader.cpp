/*
 * Reads the line that tells how the game ended, and words the message for a game that DOS would
 * not load. ParseGameResult fills either the refusal's error number or the exit, not both, and
 * gives nothing for a line that is unfinished or malformed.
 */
#include "handoff/dosbox/screen_loader.h"

#include <charconv>

#include "frame/message_text.h"
#include "frame/translation.h"

namespace host {
namespace {

// A decimal number at the front of `text`, which loses it and the blank after it.
std::optional<unsigned> TakeNumber(std::string_view& text) {
  // A sign, a leading blank or a number too large for unsigned fails, and `text` is then left as
  // it was.
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (text.starts_with(' ')) text.remove_prefix(1);
  return value;
}

}  // namespace

std::optional<GameResult> ParseGameResult(std::string_view text) {
  // Until the line end is there, a number may be cut short: "1" could be the start of "12".
  const std::size_t line_end = text.find("\r\n");
  if (line_end == std::string_view::npos) return std::nullopt;
  text = text.substr(0, line_end);
  GameResult result;
  if (text.starts_with("none ")) {
    // "none 8" gives refused = 8 and leaves exit empty.
    text.remove_prefix(5);
    const auto error = TakeNumber(text);
    if (!error || !text.empty() || *error > 0xFFFF) return std::nullopt;
    result.refused = static_cast<std::uint16_t>(*error);
    return result;
  }
  // Each call consumes its number, so the order is fixed: "3 0" is exit code 3, ending 0.
  const auto code = TakeNumber(text);
  const auto ending = TakeNumber(text);
  if (!code || !ending || !text.empty() || *code > 255 || *ending > 3) return std::nullopt;
  result.exit.emplace();
  result.exit->exit_code = static_cast<std::uint8_t>(*code);
  result.exit->ending = static_cast<pc::ChildEnding>(*ending);
  return result;
}

namespace {

// The words are returned untranslated; RefusedGameNotice looks them up when it builds the message.
const char* DosErrorName(std::uint16_t error) {
  switch (error) {
    case 2:
      return N_("file not found");
    case 3:
      return N_("path not found");
    case 4:
      return N_("too many open files");
    case 5:
      return N_("access denied");
    case 8:
      return N_("not enough memory");
    case 10:
      return N_("bad environment");
    case 11:
      return N_("bad format");
    default:
      return N_("error");
  }
}

}  // namespace

std::string RefusedGameNotice(std::string_view program, std::string_view emulator,
                              std::uint16_t error) {
  // The temporary strings live until the call returns, so their c_str pointers stay valid.
  return MessageText(_("cannot start the game: %s: %s cannot load it (%s, DOS error %s)"),
                     std::string(program).c_str(), _(std::string(emulator).c_str()),
                     _(DosErrorName(error)), std::to_string(error).c_str());
}

}  // namespace host
