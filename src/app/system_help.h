// The words of the launcher's --help that say what holds on one system and not on another: where
// the defaults are found there, which terminal pictures there are, and how a folder is named.
// Each is whole, for whoever translates it; a file for each system holds them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct SystemHelp {
  const char* font;     // --font
  const char* dosbox;   // --dosbox
  const char* colours;  // --colors
  // --graphics, or nullptr where the terminal draws its pictures in one way only (and the option
  // is not offered, though taken).
  const char* graphics;
  // Command lines and what they do.
  std::vector<std::pair<std::string, std::string>> examples;
};

const SystemHelp& HelpOfThisSystem();

}  // namespace host
