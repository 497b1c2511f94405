// Code page 437, the character set of the PC's text mode, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The glyph each byte shows on screen (0x01-0x1F and 0x7F as their pictures, 0x00 and 0xFF blank).
char32_t Cp437ToUnicode(std::uint8_t byte);

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace host
