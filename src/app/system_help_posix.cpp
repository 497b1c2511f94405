/*
 * Supplies the --help wording for POSIX systems from one table, built at the first call and shared
 * by later ones.
 */
#include "app/system_help.h"
#include "frame/translation.h"

namespace host {

const SystemHelp& HelpOfThisSystem() {
  // Values follow the field order of SystemHelp; the first four are plain strings, so two swapped
  // ones would still compile. N_ only marks a text for translation.
  static const SystemHelp help{
      N_("Console font (PSF) for text-mode pictures of the screen (default: $LAUNCHER_FONT or "
         "Debian's Uni2-VGA16)"),
      N_("DOSBox, to run a game that is a DOS program (default: dosbox on PATH)"),
      N_("Terminal colours: 24bit, 256, 16, 8, or auto (COLORTERM and the terminfo entry)"),
      N_("Terminal pictures: kitty, sixel, symbols (cell symbols in colours), or auto (asks the "
         "terminal; symbols inside tmux)"),
      {{"launcher --demo",
        N_("The demo installed with the launcher: in a window on a desktop, else in the terminal")},
       {N_("launcher ~/games/episode"),
        N_("A folder of one's own with an episode: its pictures dm96 and dm97, and its game "
           "zk2.exe")}}};
  return help;
}

}  // namespace host
