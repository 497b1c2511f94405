// A message made from one whole sentence with places for names and numbers (printf's %s, %d,
// %.1f), so that each message stays one piece of text for whoever translates it, never words
// joined from parts.
#pragma once

#include <cstdarg>
#include <string>

namespace host {

std::string MessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, for a function that takes the places' values itself.
std::string MessageTextOf(const char* format, std::va_list args)
    __attribute__((format(printf, 1, 0)));

}  // namespace host
