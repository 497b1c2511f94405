// Built without SDL: the stand-in has no window to offer.
#include "stand_in.h"

namespace stand_in {

std::optional<int> ChooseInWindow() {
  return std::nullopt;
}

}  // namespace stand_in
