// One line for each request that the launcher makes of the model PC, in order.
#pragma once

#include <cstdarg>
#include <ostream>
#include <string_view>

namespace pc {

class Trace {
 public:
  void Attach(std::ostream* out) { out_ = out; }
  bool enabled() const { return out_ != nullptr; }
  void Line(std::string_view text) const {
    if (out_ != nullptr) *out_ << text << '\n';
  }
  __attribute__((format(printf, 2, 3))) void Format(const char* format, ...) const;

 private:
  std::ostream* out_ = nullptr;
};

}  // namespace pc
