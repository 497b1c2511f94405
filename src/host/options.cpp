/*
 * Turns the command line into an Options value, or into the exit status to end with. CLI11 holds
 * references to the fields and writes them while it parses, so a field whose option is not given
 * keeps its default. The key script and the picture list arrive as plain text in local strings,
 * and their own parsers read them afterwards. A usage error in either step is reported on standard
 * error and gives kExitUsage.
 */
#include "host/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "host/picture_drawing.h"
#include "host/version.h"

namespace host {

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options options;
  CLI::App app{
      "Starts the episode: title screen and graphics-mode menu, the two pictures, the game, and\n"
      "the continuation and exit screens, on a model of the PC it was written for.",
      "launcher"};
  app.set_version_flag("--version", std::string("launcher ") + kVersion);
  app.get_formatter()->column_width(30);

  // The transformer below swaps the typed name for its enum value, whatever its case: "SDL" gives
  // FrontEndKind::Sdl. A name the map lacks, such as "gui", fails the parse and so ends in
  // kExitUsage.
  const std::map<std::string, FrontEndKind> kinds = {{"auto", FrontEndKind::Auto},
                                                     {"sdl", FrontEndKind::Sdl},
                                                     {"terminal", FrontEndKind::Terminal},
                                                     {"headless", FrontEndKind::Headless}};
  app.add_option("--frontend", options.front_end,
                 "sdl (a window), terminal, headless (scripted), or auto: the best one available")
      ->transform(CLI::CheckedTransformer(kinds, CLI::ignore_case))
      ->option_text("KIND");
  // The check runs on a value that is given; the default "." is not tested here.
  app.add_option("--dir", options.game_directory,
                 "The game directory with the pictures and the game (default: the current one)")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");
  // Both ends of the range are allowed. 0 is refused, so a turn set here lasts at least one
  // microsecond.
  app.add_option("--turn-us", options.turn_us,
                 "Modelled length of one turn of the launcher's busy loops, in microseconds")
      ->check(CLI::Range(1u, 1000000u))
      ->option_text("N");
  std::string keys;
  app.add_option("--keys", keys,
                 "Keys typed during the run: comma-separated [WHEN:]KEY, WHEN one of start, tone, "
                 "mode, load, game; KEY a character, a name (esc, enter, f7, ctrl+f5, ...) or "
                 "0xHHHH")
      ->option_text("LIST");
  // Unlike --dir, this has no check that the directory exists, so a missing one does not fail the
  // parse.
  app.add_option("--record", options.record_directory,
                 "Write a snapshot of the screen at every key wait, at the game's start and at the "
                 "end into DIR, and the speaker's sound as DIR/speaker.wav")
      ->option_text("DIR");
  app.add_option("--trace", options.trace_file,
                 "Write one line for every request the launcher makes of the PC into FILE")
      ->option_text("FILE");
  app.add_option("--font", options.font,
                 "Console font (PSF) for text-mode pictures of the screen (default: "
                 "$LAUNCHER_FONT or Debian's Uni2-VGA16)")
      ->option_text("FILE");
  app.add_option("--dosbox", options.dosbox,
                 "DOSBox, to run a game that is a DOS program (default: dosbox on PATH)")
      ->check(CLI::ExistingFile)
      ->option_text("PATH");

  app.add_flag("--mute", options.mute, "No sound: no beep (in a terminal, no bell)");
  const std::map<std::string, TerminalColours> colours = {{"auto", TerminalColours::Auto},
                                                          {"24bit", TerminalColours::TrueColour},
                                                          {"256", TerminalColours::Colours256},
                                                          {"16", TerminalColours::Colours16}};
  app.add_option("--colors", options.terminal_colours,
                 "Terminal colours: 24bit, 256, 16, or auto (COLORTERM and the terminfo entry)")
      ->transform(CLI::CheckedTransformer(colours, CLI::ignore_case))
      ->option_text("KIND");

  std::string draw_pictures;
  app.add_option("--draw-pictures", draw_pictures)->group("");  // not in --help

  app.add_flag("--nine-dot", options.nine_dot_cells,
               "Window: text in 9-dot cells (720 x 400) as on VGA, instead of 8-dot cells");
  app.add_flag("--square-pixels", options.square_pixels,
               "Window: show 320 x 200 and 640 x 400 with square pixels instead of at 4:3");
  app.add_option("--screenshot-dir", options.screenshot_directory,
                 "Window: where F12 and Print Screen write screenshots (default: the game "
                 "directory)")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");

  // CLI11 reports --help and --version by throwing, and both types derive from ParseError. Their
  // handlers must stay ahead of the one for ParseError, or asking for help would end as a usage
  // error.
  try {
    app.parse(argc, argv);
    // The strings are filled only once app.parse has returned. An empty one leaves its field at
    // the default.
    if (!keys.empty()) options.keys = ParseKeyScript(keys);
    if (!draw_pictures.empty()) options.draw_pictures = ParsePictureDrawing(draw_pictures);
  } catch (const CLI::CallForHelp& e) {
    // Prints the help text on standard output and returns 0.
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Printed here instead of through app.exit, which would return CLI11's own error code and not
    // kExitUsage.
    std::cerr << "launcher: " << e.what() << "\n"
              << "Try 'launcher --help'.\n";
    return kExitUsage;
  } catch (const KeyScriptError& e) {
    std::cerr << "launcher: " << e.what() << "\n";
    return kExitUsage;
  } catch (const PictureDrawingError& e) {
    std::cerr << "launcher: " << e.what() << "\n";
    return kExitUsage;
  }
  return options;
}

}  // namespace host
