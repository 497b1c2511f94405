// What a front end last drew of the model PC's screen: the generation of video memory and the
// video state (mode, cursor, colour select, DAC). A front end draws again only when the
// machine's stamp differs from the one it drew; the window and the terminal share this one.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace host {

struct ScreenStamp {
  std::uint64_t video_generation = 0;
  pc::VideoState video;
  bool operator==(const ScreenStamp&) const = default;
};

inline ScreenStamp StampOf(const pc::Machine& machine) {
  return {machine.memory().video_generation(), machine.video()};
}

}  // namespace host
