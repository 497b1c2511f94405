// A front end for programs that drive the launcher's routines with no user at the machine (the
// picture tool, benchmarks, fuzzing): no host input ever arrives, and notices are kept for the
// program to read.
#pragma once

#include <string>
#include <vector>

#include "pc/front_end.h"

namespace pc {

class QuietFrontEnd : public FrontEnd {
 public:
  void TakeInput(const Machine& /*machine*/, Moment /*moment*/,
                 std::chrono::microseconds /*max_wait*/,
                 std::vector<std::uint16_t>& /*keys*/) override {}
  void Notice(NoticeKind /*kind*/, std::string_view text) override { notices.emplace_back(text); }

  std::vector<std::string> notices;
};

}  // namespace pc
