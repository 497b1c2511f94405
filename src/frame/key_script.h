// The keys of a scripted run (--keys): comma-separated, each `[WHEN:]KEY`.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/front_end.h"

namespace host {

struct ScriptedKey {
  // The moment the key is pressed; none: the next time the launcher polls an empty buffer.
  std::optional<pc::Moment> when;
  std::uint16_t bios_word = 0;
  std::string text;  // as written, for messages
};

class KeyScriptError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws KeyScriptError naming the first key it cannot read.
std::vector<ScriptedKey> ParseKeyScript(std::string_view list);

// A single key: a printable character, a name with optional shift+/ctrl+/alt+, or 0xHHHH.
std::optional<std::uint16_t> ParseKey(std::string_view key);

}  // namespace host
