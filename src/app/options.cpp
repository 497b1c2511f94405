#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "app/command_line.h"
#include "app/front_end_table.h"
#include "app/install_layout.h"
#include "app/path_option.h"
#include "app/picture_drawing.h"
#include "app/version.h"
#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/translation.h"
#include "os/folder_path.h"
#include "os/user_folders.h"

namespace host {
namespace {

// Option errors in the user's words: the option, what was given, and what it takes.
[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw CLI::ValidationError(option, why);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A choice among names: only the names are taken (never the numbers behind them), in any case.
// A later name for a value already named is an alias: taken, but not offered.
template <typename Value>
CLI::Option* AddChoice(CLI::App& app, const std::string& option, Value& target,
                       const std::vector<std::pair<std::string, Value>>& names,
                       const std::string& what, const std::string& help) {
  std::vector<std::string> offered;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool alias =
        std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const auto& earlier) { return earlier.second == names[i].second; });
    if (!alias) offered.push_back(names[i].first);
  }
  std::string listed;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == offered.size() ? _(" or ") : ", ") + offered[i];
  }
  std::string default_name;
  for (const auto& [name, value] : names) {
    if (value == target) default_name = name;
  }
  return app
      .add_option_function<std::string>(
          option,
          [&target, names, option, what, listed](const std::string& given) {
            for (const auto& [name, value] : names) {
              if (name == Lower(given)) {
                target = value;
                return;
              }
            }
            Refuse(option, MessageText(_("%s is not %s; use %s"), Quoted(given).c_str(),
                                       _(what.c_str()), listed.c_str()));
          },
          MessageText(_("%s (default: %s)"), _(help.c_str()), default_name.c_str()))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->option_text("KIND");
}

// An existing directory or file, said in plain words when it is not one.
enum class PathKind { Directory, File };
CLI::Validator Existing(PathKind kind) {
  return CLI::Validator(
      [kind](std::string& given) -> std::string {
        std::error_code error;
        const auto status = std::filesystem::status(PathFromUtf8(given), error);
        const bool directory = kind == PathKind::Directory;
        if (given.empty()) {
          return directory ? _("an empty name is no directory") : _("an empty name is no file");
        }
        if (!std::filesystem::exists(status)) {
          return MessageText(directory ? _("no directory %s") : _("no file %s"),
                             Quoted(given).c_str());
        }
        if (kind == PathKind::Directory && !std::filesystem::is_directory(status)) {
          return MessageText(_("%s is not a directory"), Quoted(given).c_str());
        }
        if (kind == PathKind::File && std::filesystem::is_directory(status)) {
          return MessageText(_("%s is a directory, not a program"), Quoted(given).c_str());
        }
        return {};
      },
      kind == PathKind::Directory ? "DIR" : "FILE");
}

// A game folder in the form every call of the system takes, or why the system cannot open it.
CLI::Validator SystemFolder() {
  return CLI::Validator(
      [](std::string& given) -> std::string {
        FolderPath folder = PlainFolderPath(given);
        if (!folder.problem.empty()) return folder.problem;
        given = std::move(folder.path);
        return {};
      },
      "DIR");
}

}  // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options options;
  CLI::App app{
      _("Starts the episode: title screen and graphics-mode menu, the two pictures, the game, and "
        "the continuation and exit screens, on a model of the PC it was written for."),
      "launcher"};
  app.set_help_flag("-h,--help", _("Print this help message and exit"));
  app.set_version_flag("--version", std::string("launcher ") + kVersion,
                       _("Display program version information and exit"));
  app.allow_windows_style_options(false);  // the same options on Windows: /dir is a path there
  app.formatter(std::make_shared<HelpFormatter>());
  const std::vector<std::pair<std::string, std::string>> keys_of_a_run = {
      {_("a or A, b or B"), _("At the title screen: CGA (4 colours) or MCGA (32 colours)")},
      {"ESC", _("At the title screen: leave")},
      {_("any key"), _("Goes on from picture 96 and from the continuation screen")},
      {"Alt+Enter, F12", _("In a window: full screen, and a screenshot")},
      {_("a game controller"),
       _("In a window: A for CGA, B for MCGA, Back to leave; A or Start goes on; the D-pad and "
         "stick are the arrow keys, in DOSBox too")},
  };
  const std::vector<std::pair<std::string, std::string>> examples = {
      {"launcher --demo",
       _("The demo installed with the launcher: in a window on a desktop, else in the terminal")},
      {_("launcher ~/games/episode"),
       _("A folder of one's own with an episode: its pictures dm96 and dm97, and its game "
         "zk2.exe")},
  };
  app.footer(std::string(_("Keys in a run:")) + "\n" + HelpRows(keys_of_a_run) + "\n" +
             _("Examples:") + "\n" + HelpRows(examples));

  std::vector<std::pair<std::string, std::string>> front_ends = {{"auto", "auto"}};
  std::string front_end_help;
  for (const FrontEndRow& row : FrontEndTable()) {
    front_ends.emplace_back(row.name, row.name);
    for (const char* alias : row.aliases) front_ends.emplace_back(alias, row.name);
    front_end_help += std::string(row.name) + " (" + _(row.what) + "), ";
  }
  AddChoice<std::string>(
      app, "--frontend", options.front_end, front_ends, N_("a front end"),
      MessageText(_("%sor auto: the best one available"), front_end_help.c_str()));
  auto* dir_option =
      AddPathOption(
          app, "--dir", options.game_directory,
          _("The game directory with the pictures and the game (default: the current one)"))
          ->transform(SystemFolder())
          ->check(Existing(PathKind::Directory))
          ->option_text("DIR");
  auto* dir_argument =
      AddPathOption(app, "DIR", options.game_directory, _("The game directory, as --dir"))
          ->transform(SystemFolder())
          ->check(Existing(PathKind::Directory))
          ->excludes(dir_option)
          ->option_text(" ");
  bool demo = false;
  app.add_flag("--demo", demo,
               _("Without a game directory given: the demo installed with the launcher, its own "
                 "pictures and stand-in game"));
  app.add_option_function<std::string>(
         "--turn-us",
         [&options](const std::string& given) {
           constexpr std::uint32_t kLongest = 1'000'000;
           std::uint64_t value = 0;
           const auto [end, error] =
               std::from_chars(given.data(), given.data() + given.size(), value);
           if (given.empty() || error == std::errc::invalid_argument ||
               end != given.data() + given.size()) {
             Refuse("--turn-us",
                    MessageText(_("%s is not a whole number of microseconds (1 to %s)"),
                                Quoted(given).c_str(), std::to_string(kLongest).c_str()));
           }
           if (error == std::errc::result_out_of_range || value < 1 || value > kLongest) {
             Refuse("--turn-us", MessageText(_("%s microseconds is outside 1 to %s"), given.c_str(),
                                             std::to_string(kLongest).c_str()));
           }
           options.turn_us = static_cast<std::uint32_t>(value);
         },
         MessageText(_("Modelled length of one turn of the launcher's busy loops, in microseconds "
                       "(default: %s)"),
                     std::to_string(options.turn_us).c_str()))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->option_text("N");
  std::string keys;
  app.add_option("--keys", keys,
                 _("Keys typed during the run: comma-separated [WHEN:]KEY, WHEN one of start, "
                   "tone, mode, load, game; KEY a character, a name (esc, enter, comma, f7, "
                   "ctrl+f5, ...) or 0xHHHH (default: none; keys come from the keyboard)"))
      ->option_text("LIST");
  AddPathOption(app, "--record", options.record_directory,
                _("Write a snapshot of the screen at every key wait, at the game's start and at "
                  "the end into DIR, and the speaker's sound as DIR/speaker.wav (default: none)"))
      ->option_text("DIR");
  AddPathOption(app, "--trace", options.trace_file,
                _("Write one line for every request the launcher makes of the PC into FILE "
                  "(default: none)"))
      ->option_text("FILE");
  AddPathOption(app, "--font", options.font,
                _("Console font (PSF) for text-mode pictures of the screen (default: "
                  "$LAUNCHER_FONT or Debian's Uni2-VGA16)"))
      ->check(Existing(PathKind::File))
      ->option_text("FILE");
  AddPathOption(app, "--dosbox", options.dosbox,
                _("DOSBox, to run a game that is a DOS program (default: dosbox on PATH)"))
      ->check(Existing(PathKind::File))
      ->option_text("PATH");
  AddPathOption(app, "--dosbox-conf", options.dosbox_config,
                _("A DOSBox configuration file read after the launcher's own, whose settings win"))
      ->check(Existing(PathKind::File))
      ->option_text("FILE");
  app.add_option_function<std::string>(
         "--game-timeout",
         [&options](const std::string& given) {
           constexpr std::uint32_t kLongest = 86400;
           std::uint64_t value = 0;
           const auto [end, error] =
               std::from_chars(given.data(), given.data() + given.size(), value);
           if (given.empty() || error == std::errc::invalid_argument ||
               end != given.data() + given.size()) {
             Refuse("--game-timeout",
                    MessageText(_("%s is not a whole number of seconds (0 to %s)"),
                                Quoted(given).c_str(), std::to_string(kLongest).c_str()));
           }
           if (error == std::errc::result_out_of_range || value > kLongest) {
             Refuse("--game-timeout", MessageText(_("%s seconds is outside 0 to %s"), given.c_str(),
                                                  std::to_string(kLongest).c_str()));
           }
           options.game_timeout_s = static_cast<std::uint32_t>(value);
         },
         MessageText(_("End a game that runs longer than SECONDS and go on as after exit code 0; 0 "
                       "is no limit (default: %s headless, otherwise none)"),
                     std::to_string(kHeadlessGameTimeoutS).c_str()))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->option_text("SECONDS");

  app.add_flag("--mute", options.mute,
               _("No sound: no beep (in a terminal, no bell), DOSBox silent"));
  AddChoice<ColourChoice>(app, "--colors", options.terminal_colours,
                          {{"auto", ColourChoice::Auto},
                           {"24bit", ColourChoice::TrueColour},
                           {"256", ColourChoice::Ansi256},
                           {"16", ColourChoice::Ansi16},
                           {"8", ColourChoice::Ansi8}},
                          N_("a colour setting"),
                          N_("Terminal colours: 24bit, 256, 16, 8, or auto (COLORTERM and the "
                             "terminfo entry)"));
  using terminal::GraphicsChoice;
  AddChoice<GraphicsChoice>(app, "--graphics", options.terminal_graphics,
                            {{"auto", GraphicsChoice::Auto},
                             {"kitty", GraphicsChoice::Kitty},
                             {"sixel", GraphicsChoice::Sixel},
                             {"symbols", GraphicsChoice::Symbols}},
                            N_("a kind of terminal pictures"),
                            N_("Terminal pictures: kitty, sixel, symbols (cell symbols in "
                               "colours), or auto (asks the terminal; symbols inside tmux)"));

  std::string draw_pictures;
  app.add_option("--draw-pictures", draw_pictures)->group("");  // not in --help

  app.add_flag("--nine-dot", options.nine_dot_cells,
               _("Window: text in 9-dot cells (720 x 400) as on VGA, instead of 8-dot cells"));
  app.add_flag("--fullscreen", options.fullscreen,
               _("Window: start in full screen (Alt+Enter goes back to a window); the DOS game "
                 "follows. The default in a handheld's game mode (gamescope on a Steam Deck)"));
  app.add_flag("--square-pixels", options.square_pixels,
               _("Window: show 320 x 200 and 640 x 400 with square pixels instead of at 4:3"));
  AddPathOption(app, "--screenshot-dir", options.screenshot_directory,
                _("Window: where F12 and Print Screen write screenshots (default: your pictures "
                  "folder)"))
      ->check(Existing(PathKind::Directory))
      ->option_text("DIR");

  // Read before CLI11 parses the line, whose checks of values (a game directory that is not there)
  // would come first: help asked for anywhere is given, and a mistyped option is told as one
  // even when a value follows it.
  const OptionScan scan =
      ScanOptions(app, std::span<char* const>(argv, static_cast<std::size_t>(argc)).subspan(1));
  if (scan.help) return app.exit(CLI::CallForHelp());
  if (!scan.unknown.empty()) {
    std::cerr << FormatNotice(UnknownOptionLine(scan, "launcher"));
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
    if (app.count("--keys") > 0) options.keys = ParseKeyScript(keys);
    if (!draw_pictures.empty()) options.draw_pictures = ParsePictureDrawing(draw_pictures);
    for (const auto& [option, path] : {std::pair{"--record", &options.record_directory},
                                       std::pair{"--trace", &options.trace_file}}) {
      if (*path && (*path)->empty()) Refuse(option, _("an empty name is no place to write to"));
    }
    if (demo && dir_option->count() == 0 && dir_argument->count() == 0) {
      const std::optional<std::filesystem::path> found = FindDemoDirectory();
      if (!found) {
        std::string places;
        const std::vector<std::filesystem::path> looked = DemoDirectoryCandidates();
        for (std::size_t i = 0; i < looked.size(); ++i) {
          places += (i == 0 ? "" : ", ") + looked[i].string();
        }
        std::cerr << FormatNotice(
            looked.empty()
                ? std::string(_("--demo: no demo directory installed with the launcher"))
                : MessageText(_("--demo: no demo directory installed with the launcher (looked in "
                                "%s)"),
                              places.c_str()));
        return kExitCannotStart;
      }
      options.game_directory = *found;
    }
    // DOSBox is started in a directory of its own: a path relative to where the launcher was
    // started is resolved now, once.
    if (options.dosbox) {
      std::error_code error;
      auto absolute = std::filesystem::absolute(*options.dosbox, error);
      if (!error) options.dosbox = std::move(absolute);
    }
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << FormatNotice(MessageText(_("%s (see launcher --help)"), UsageLine(e).c_str()));
    return kExitUsage;
  } catch (const KeyScriptError& e) {
    std::cerr << FormatNotice(e.what());
    return kExitUsage;
  } catch (const PictureDrawingError& e) {
    std::cerr << FormatNotice(e.what());
    return kExitUsage;
  }
  return options;
}

std::filesystem::path ScreenshotDirectory(const Options& options) {
  std::error_code error;
  if (options.screenshot_directory) return std::filesystem::absolute(*options.screenshot_directory, error);
  // DOSBox's captures go where the window's screenshots go, but no folder is made for them
  // before there is one to keep.
  if (const auto pictures = PicturesFolder(); pictures && std::filesystem::is_directory(*pictures, error)) {
    return *pictures;
  }
  return std::filesystem::current_path(error);
}

}  // namespace host
