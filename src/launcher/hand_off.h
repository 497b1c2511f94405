// The beep before the pictures, the hand-off to the game program, and the continuation screen
// that follows a game ending with exit code 1.
#pragma once

#include <cstdint>
#include <span>

#include "launcher/launcher_state.h"
#include "pc/machine.h"

namespace launcher {

// The one beep: PlayTone with divisor 500 (2,386 Hz) and duration 1,000.
void Beep(pc::Machine& pc);
// Timer channel 2 drives the speaker for 2 x duration turns of an empty loop.
void PlayTone(pc::Machine& pc, std::uint16_t divisor, std::uint16_t duration);
// Shrinks the launcher's memory block, runs the zero-terminated program `name` and returns the
// exit code it ended with.
std::uint8_t RunGame(Launcher& launcher, std::span<const char> name);
// "To be continued": the screen, a short pause, and a key wait.
void ShowContinuationScreen(Launcher& launcher);

}  // namespace launcher
