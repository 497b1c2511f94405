// Which of the launcher's screens the model PC shows, for front ends that tell it in other ways
// than pixels (a page's words for a screen reader, its messages to the page around it).
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace host {

// The title, a picture (any graphics screen), the continuation screen, or another text screen
// (the exit screen).
enum class ScreenKind : std::uint8_t { Title, Picture, Continuation, OtherText };

ScreenKind KindOfScreen(const pc::Machine& machine);

}  // namespace host
