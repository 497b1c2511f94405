#include "app/system_help.h"

namespace host {

const SystemHelp& HelpOfThisSystem() {
  static const SystemHelp help{
      "Console font (PSF) for text-mode pictures of the screen (default: $LAUNCHER_FONT or "
      "Debian's Uni2-VGA16)",
      "DOSBox, to run a game that is a DOS program (default: dosbox on PATH)",
      "Terminal colours: 24bit, 256, 16, 8, or auto (COLORTERM and the terminfo entry)",
      "Terminal pictures: kitty, sixel, symbols (cell symbols in colours), or auto (asks the "
      "terminal; symbols inside tmux)",
      {{"launcher --demo",
        "The demo installed with the launcher: in a window on a desktop, else in the terminal"},
       {"launcher ~/games/episode",
        "A folder of one's own with an episode: its pictures dm96 and dm97, and its game "
        "zk2.exe"}}};
  return help;
}

}  // namespace host
