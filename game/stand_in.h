// The stand-in for the episode's game program: it shows the player where the game would run and
// ends with the exit code the player chooses.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stand_in {

// Exit code 1 asks the launcher for its continuation screen; 0 goes straight to its exit screen.
inline constexpr int kToBeContinued = 1;
inline constexpr int kTheEnd = 0;

// What the player reads, line by line.
std::vector<std::string> Message();

// The choice on a terminal; nothing when standard input is not one.
std::optional<int> ChooseOnTerminal();
// The choice in a small window; nothing when no display is available.
std::optional<int> ChooseInWindow();

}  // namespace stand_in
