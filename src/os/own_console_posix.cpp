#include "os/own_console.h"

namespace host {

void TakeStartingConsole() {}

bool OpenedFromTheDesktop() {
  return false;
}

void ShowMessageBox(std::string_view /*title*/, std::string_view /*text*/, bool /*problem*/) {}

}  // namespace host
