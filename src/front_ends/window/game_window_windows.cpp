#include "front_ends/window/game_window.h"

namespace host::window {

struct GameWindowKeeper::Desktop {};

GameWindowKeeper::GameWindowKeeper(SDL_Window* /*launcher*/) {}
GameWindowKeeper::~GameWindowKeeper() = default;
std::vector<std::string> GameWindowKeeper::Conceal() {
  return {};
}
int GameWindowKeeper::descriptor() const {
  return -1;
}
void GameWindowKeeper::Pump() {}
bool GameWindowKeeper::Show(bool /*focus*/) {
  return false;
}
void GameWindowKeeper::Focus() {}
void GameWindowKeeper::Release() {}
// DOSBox for Windows finds the layout itself (its keyboardlayout=auto).
std::string GameWindowKeeper::KeyboardLayout() const {
  return "";
}

}  // namespace host::window
