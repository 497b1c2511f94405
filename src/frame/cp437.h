// Code page 437, the character set of the PC's text mode, as Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The glyph each byte shows on screen (0x01-0x1F and 0x7F as their pictures, 0x00 and 0xFF blank).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte of a Unicode character; nothing if the code page lacks it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace host
