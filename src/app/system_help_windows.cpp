/*
 * Supplies the --help wording for Windows from one table, built at the first call and shared by
 * later ones, so the reference returned stays valid.
 */
#include "app/system_help.h"
#include "frame/translation.h"

namespace host {

const SystemHelp& HelpOfThisSystem() {
  // The fourth value, graphics, is nullptr here, so a reader must test it before using it as text.
  // The values are matched to fields by position alone, and the nullptr must keep its place
  // between the colours and the examples.
  static const SystemHelp help{
      N_("Console font (PSF) for text-mode pictures of the screen (default: %LAUNCHER_FONT%, else "
         "Uni2-VGA16.psf.gz beside launcher.exe)"),
      N_("DOSBox, to run a game that is a DOS program (default: dosbox\\DOSBox.exe beside "
         "launcher.exe, else DOSBox.exe in a DOSBox folder of Program Files, else on PATH)"),
      N_("Terminal colours: 24bit, 256, 16, 8, or auto (COLORTERM, else 24-bit, which Windows "
         "Terminal and the console of Windows 10 and later show)"),
      nullptr,
      {{"launcher --demo", N_("The demo beside launcher.exe, in a window")},
       {"launcher demo-dos",
        N_("In launcher.exe's folder: the demo with a game for DOS, which the DOSBox beside it "
           "runs")},
       {"launcher \"C:\\Juegos\\Episodio 2\"",
        N_("A folder of one's own with an episode: its pictures dm96 and dm97, and its game "
           "zk2.exe (or drop the folder on launcher.exe)")},
       {"launcher --frontend terminal",
        N_("In a console (cmd, PowerShell, Windows Terminal): the screens in its text, the "
           "pictures in coloured half blocks")}}};
  return help;
}

}  // namespace host
