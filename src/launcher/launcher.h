// The launcher: one straight sequence from start to exit, and the keyboard routines it uses.
#pragma once

#include <cstdint>

#include "launcher/launcher_state.h"
#include "pc/machine.h"

namespace launcher {

// The program's entry: start, title screen, menu, and on to the picture show or the exit.
// Ends through ExitLauncher, which does not return.
[[noreturn]] void Run(Launcher& launcher);

void Start(Launcher& launcher);
// Polls until ESC, a, A, b or B; stores the chosen mode. Returns false for ESC.
bool MenuLoop(Launcher& launcher);
// After the menu's choice: the picture show and the hand-off to the game.
void ShowPicturesAndRunGame(Launcher& launcher);

std::uint8_t PollKey(pc::Machine& pc);
void FlushTypeAhead(pc::Machine& pc);
void WaitKey(pc::Machine& pc);
[[noreturn]] void ExitLauncher(Launcher& launcher);

}  // namespace launcher
