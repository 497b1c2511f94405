/*
 * Formats printf-style messages into strings of the length they need, measuring first and writing
 * second.
 */
#include "frame/message_text.h"

#include <cstdarg>
#include <cstdio>

namespace host {

std::string MessageTextOf(const char* format, std::va_list args) {
  // The measuring call uses up its argument list, so the second call needs a copy.
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  // The extra character holds vsnprintf's terminating null and is removed afterwards; a formatting
  // error gives an empty string.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  return text;
}

std::string MessageText(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = MessageTextOf(format, args);
  va_end(args);
  return text;
}

}  // namespace host
