/*
 * Formats a printf-style message, cut at 511 characters, and writes it as one line.
 */
#include "pc/trace.h"

#include <cstdio>

namespace pc {

void Trace::Format(const char* format, ...) const {
  if (out_ == nullptr) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out_ << line << '\n';
}

}  // namespace pc
