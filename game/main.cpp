// zk2.exe, the stand-in game. It asks where the player is looking: the launcher says which of
// its front ends runs in LAUNCHER_FRONTEND ("window", "terminal" or "headless"). In the window
// it asks in a small window of its own, in the terminal on the terminal; headless, or where it
// cannot ask, it ends at once with the exit code in ZK2_EXIT_CODE (0 when unset), so that
// unattended runs can steer it. Started by hand, it asks on a terminal on standard input, else
// in a window.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "os/own_console.h"
#include "stand_in.h"

namespace {

int ExitCodeFromEnvironment() {
  const char* setting = std::getenv("ZK2_EXIT_CODE");
  if (setting == nullptr || *setting == '\0') return stand_in::kTheEnd;
  const std::string_view text = setting;
  int code = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (error != std::errc{} || end != text.data() + text.size() || code < 0 || code > 255) {
    std::cerr << "zk2.exe: ZK2_EXIT_CODE=\"" << text
              << "\" is not an exit code (0 to 255); ending with 0\n";
    return stand_in::kTheEnd;
  }
  return code;
}

}  // namespace

int main() {
  // On Windows, a program of the desktop's kind: the launcher's console, when it has one, is its.
  host::TakeStartingConsole();
  const char* front_end = std::getenv("LAUNCHER_FRONTEND");
  const std::string_view looking = front_end != nullptr ? front_end : "";
  if (looking == "window") {
    if (const auto choice = stand_in::ChooseInWindow()) return *choice;
  } else if (looking == "terminal") {
    if (const auto choice = stand_in::ChooseOnTerminal()) return *choice;
  } else if (looking != "headless") {
    if (const auto choice = stand_in::ChooseOnTerminal()) return *choice;
    if (const auto choice = stand_in::ChooseInWindow()) return *choice;
  }
  return ExitCodeFromEnvironment();
}
