/*
 * Reads a comma-separated list of keys into BIOS key words, each with an optional moment at which
 * it is pressed. ParseKeyScript splits the list, takes off the part before a colon and hands the
 * rest to ParseKey. ParseKey reports a key it cannot read by returning nothing, and ParseKeyScript
 * turns that into an exception with the key's text. One bad item therefore rejects the whole list.
 */
#include "frame/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "frame/bios_keys.h"
#include "frame/message_text.h"
#include "frame/translation.h"

namespace host {
namespace {

struct MomentName {
  std::string_view name;
  pc::Moment moment;
};
// Names must be in lower case here, because what the user wrote is lowered before it is compared.
constexpr std::array<MomentName, 5> kMoments = {{
    {"start", pc::Moment::Start},
    {"tone", pc::Moment::Tone},
    {"mode", pc::Moment::ModeSet},
    {"load", pc::Moment::FileRead},
    {"game", pc::Moment::Game},
}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::optional<std::uint16_t> ParseKey(std::string_view key) {
  // A lone character is taken before anything is lowered, so "A" and "a" are passed on as
  // different characters.
  if (key.size() == 1) {
    if (key[0] == ',' || std::isprint(static_cast<unsigned char>(key[0]))) {
      return BiosWordForCharacter(key[0], Modifier::None);
    }
    return std::nullopt;
  }
  // Six characters mean exactly four hex digits. "0x1C0D" gives 0x1C0D, while "0x1G00" stops at
  // the G, short of the end, and is refused.
  if (key.size() == 6 && (key.substr(0, 2) == "0x" || key.substr(0, 2) == "0X")) {
    std::uint16_t word = 0;
    const auto digits = key.substr(2);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
    if (error == std::errc{} && end == digits.data() + digits.size()) return word;
    return std::nullopt;
  }
  std::string name = Lower(key);
  Modifier modifier = Modifier::None;
  for (const auto& [prefix, value] : {std::pair{std::string_view("shift+"), Modifier::Shift},
                                      std::pair{std::string_view("ctrl+"), Modifier::Ctrl},
                                      std::pair{std::string_view("alt+"), Modifier::Alt}}) {
    // Only one modifier is taken off. The size test leaves a bare "ctrl+" whole, so that the name
    // is never empty after a prefix is removed.
    if (name.size() > prefix.size() && name.starts_with(prefix)) {
      modifier = value;
      name = name.substr(prefix.size());
      break;
    }
  }
  // Done after the prefix is removed, so that "ctrl+comma" works as well as "comma".
  if (name == "comma") name = ",";
  if (name.size() == 1) {
    // After a modifier the letter names the key, so ctrl+C and ctrl+c are the same.
    return BiosWordForCharacter(name[0], modifier);
  }
  if (const auto named = NamedKeyFromName(name)) {
    const auto word = BiosWordForNamedKey(*named, modifier);
    // A word of 0 counts as no key, so the combination is refused.
    if (word && *word != 0) return word;
  }
  return std::nullopt;
}

std::vector<ScriptedKey> ParseKeyScript(std::string_view list) {
  std::vector<ScriptedKey> keys;
  if (list.empty()) return keys;
  // Every comma parts two keys (the comma key itself is written "comma"), so "a,,b" and "a,"
  // have an empty item: a slip, not a key.
  for (std::size_t item_number = 1;; ++item_number) {
    // Without another comma, find returns npos and substr takes the rest of the list. After a
    // trailing comma the list is empty, and the next pass reports the empty item.
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    if (item.empty()) {
      throw KeyScriptError(
          MessageText(_("--keys: item %s of the list is empty (write the comma key as \"comma\")"),
                      std::to_string(item_number).c_str()));
    }

    ScriptedKey scripted;
    scripted.text = std::string(item);
    std::string_view key = item;
    // "Tone:a" splits into the moment "tone" and the key "a". A colon in first place does not part
    // anything, so ":" can be given as a key itself.
    if (const std::size_t colon = item.find(':'); colon != std::string_view::npos && colon > 0) {
      const std::string when = Lower(item.substr(0, colon));
      for (const MomentName& moment : kMoments) {
        if (moment.name == when) {
          scripted.when = moment.moment;
          key = item.substr(colon + 1);
        }
      }
      if (!scripted.when && item.size() > 1) {
        throw KeyScriptError(MessageText(
            _("--keys: unknown moment \"%s\" in \"%s\" (start, tone, mode, load or game)"),
            when.c_str(), scripted.text.c_str()));
      }
    }
    const auto word = ParseKey(key);
    if (!word) {
      throw KeyScriptError(MessageText(_("--keys: unknown key \"%s\""), std::string(key).c_str()));
    }
    scripted.bios_word = *word;
    keys.push_back(std::move(scripted));
    if (comma == std::string_view::npos) return keys;
    list = list.substr(comma + 1);
  }
}

}  // namespace host
