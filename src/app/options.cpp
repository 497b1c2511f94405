/*
 * Turns the command line into an Options value, or into an exit status when the run ends before it
 * starts. ParseOptions declares the options on a CLI11 app whose callbacks and targets write into
 * one local Options, scans the words for help and misspelt options, then parses and finishes what
 * needs the whole line: key script, picture drawing, demo directory, DOSBox path. The helpers
 * above it build choices and path checks, and refuse a value by throwing or by returning a
 * message, both of which surface in ParseOptions as a CLI parse error. Texts are translated while
 * the options are declared, so the languages have to be set before the call, as main does.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/command_line.h"
#include "app/ending_message.h"
#include "app/episode_folder.h"
#include "app/front_end_table.h"
#include "app/install_layout.h"
#include "app/path_option.h"
#include "app/picture_drawing.h"
#include "app/system_help.h"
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
  // ValidationError derives from CLI::ParseError, so a refusal inside a callback or in the try
  // block of ParseOptions lands in its ParseError handler and ends with kExitUsage. Called outside
  // that block it would escape ParseOptions.
  throw CLI::ValidationError(option, why);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The cast to unsigned char is needed: tolower is undefined for negative values, which the bytes
// of UTF-8 text have where char is signed.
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
  // The names to offer, in the table's order. A name is left out when an earlier entry already has
  // the same value, so the preferred name has to stand before its aliases.
  std::vector<std::string> offered;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool alias =
        std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const auto& earlier) { return earlier.second == names[i].second; });
    if (!alias) offered.push_back(names[i].first);
  }
  // Joins the offered names for the refusal message: auto, 24bit, 256, 16, 8 becomes "auto, 24bit,
  // 256, 16 or 8". The first gets no separator and the last gets the word, so a single name stands
  // alone.
  std::string listed;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == offered.size() ? _(" or ") : ", ") + offered[i];
  }
  // The default is read from target now, while the option is being declared, so target must
  // already hold it. A value with no name in the table leaves the default in the help text empty.
  std::string default_name;
  for (const auto& [name, value] : names) {
    if (value == target) default_name = name;
  }
  // The callback runs during app.parse, after this function has returned. It therefore holds
  // names, option, what and listed as copies, while target is a reference and must outlive the
  // parse.
  return app
      .add_option_function<std::string>(
          option,
          [&target, names, option, what, listed](const std::string& given) {
            for (const auto& [name, value] : names) {
              // What the user gave is lowered but the table's name is not, so a name written with
              // a capital in the table could never be chosen. This holds for the names and aliases
              // of the front end table too.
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
// A CLI11 validator answers with an empty string for a good value and with the error text
// otherwise. The word after the lambda is the kind of value shown in the help.
CLI::Validator Existing(PathKind kind) {
  return CLI::Validator(
      [kind](std::string& given) -> std::string {
        std::error_code error;
        // The error_code form keeps a failed lookup from throwing. A path whose status cannot be
        // read counts as not existing below, so it is told as not there.
        const auto status = std::filesystem::status(PathFromUtf8(given), error);
        const bool directory = kind == PathKind::Directory;
        // Asked before existence, since an empty name does not exist either and would otherwise be
        // told as a missing \"\".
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
        // Refuses directories alone: anything else that exists passes, a device or a pipe
        // included.
        if (kind == PathKind::File && std::filesystem::is_directory(status)) {
          return MessageText(_("%s is a directory, not a program"), Quoted(given).c_str());
        }
        return {};
      },
      kind == PathKind::Directory ? "DIR" : "FILE");
}

// The words after `given` on the command line that, joined to it by spaces, name something that
// is there: a name with spaces that was not put in quotes. Nothing when no such words follow.
std::optional<std::string> CompletedByTheWordsAfter(std::span<char* const> words,
                                                    const std::string& given) {
  // For `--dir My Games`, given is \"My\": the word \"My\" matches, \"Games\" is added, and \"My
  // Games\" is returned if it exists. The search goes on to a later equal word when the first one
  // leads nowhere.
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Compared in plain form because GameFolder has already replaced given with its plain path;
    // the raw word could differ from it.
    if (PlainFolderPath(words[i]).path != given) continue;
    std::string joined = words[i];
    // A word starting with a dash is taken as the next option and ends the name. The shortest
    // joined name that exists wins, and it is returned as typed, not in its plain form.
    for (std::size_t j = i + 1; j < words.size() && words[j][0] != '-'; ++j) {
      joined += std::string(" ") + words[j];
      std::error_code error;
      if (std::filesystem::exists(PathFromUtf8(PlainFolderPath(joined).path), error)) {
        return joined;
      }
    }
  }
  return std::nullopt;
}

// The game folder: a folder that is there, in the form every call of the system takes. A file
// of an episode's folder (its game or a picture, dropped on the launcher) names that folder; a
// name that is not there but that the words after it complete is told to be put in quotes.
CLI::Validator GameFolder(std::span<char* const> words) {
  // Used with transform, so what the lambda leaves in given is what gets stored as the game
  // directory. The span is a view of argv, which must stay alive until the parse is done.
  return CLI::Validator(
      [words](std::string& given) -> std::string {
        FolderPath plain = PlainFolderPath(given);
        if (!plain.problem.empty()) return plain.problem;
        // From here on given is the plain path, in the messages as well as in the stored value.
        given = std::move(plain.path);
        if (given.empty()) return _("an empty name is no directory");
        const std::filesystem::path path = PathFromUtf8(given);
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) {
          if (const auto whole = CompletedByTheWordsAfter(words, given)) {
            return MessageText(
                _("no directory \"%s\", but with the words after it \"%s\" is there: put a "
                  "name with spaces in quotes"),
                given.c_str(), whole->c_str());
          }
          return MessageText(_("no directory %s"), Quoted(given).c_str());
        }
        if (std::filesystem::is_directory(status)) return {};
        // Made absolute first, because a bare file name has no parent: GAME.EXE given in /games/ep
        // becomes /games/ep/GAME.EXE, whose parent is /games/ep.
        const std::filesystem::path folder =
            std::filesystem::absolute(path, error).lexically_normal().parent_path();
        // The error is that of absolute, which returns an empty path on failure; the folder is not
        // looked at then.
        if (!error && HoldsEpisode(folder)) {
          // Written back as UTF-8, the encoding PathFromUtf8 reads given in. The plain string()
          // could use another encoding on Windows. The copy goes byte by byte because char8_t text
          // does not convert to std::string.
          const std::u8string text = folder.u8string();
          given.assign(text.begin(), text.end());
          return {};
        }
        return MessageText(
            _("\"%s\" is a file, and no episode is beside it: name the episode's folder, or drop "
              "it on the launcher"),
            given.c_str());
      },
      "DIR");
}

// --help and --version, where the user looks.
int Answer(const CLI::App& app, const CLI::Error& asked) {
  // CLI11 writes the help or version text to the streams it is handed and returns the status.
  // Collecting it first lets ShowAnswer have the whole answer at once.
  std::ostringstream out;
  std::ostringstream err;
  const int status = app.exit(asked, out, err);
  ShowAnswer(out.str());
  std::cerr << err.str();
  return status;
}

}  // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  // Lives through the whole parse, as the options below keep references into it. The defaults
  // named in help texts are read from it before parsing changes anything.
  Options options;
  // The words without the program's name. subspan(1) needs argc to be at least 1.
  const std::span<char* const> words =
      std::span<char* const>(argv, static_cast<std::size_t>(argc)).subspan(1);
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
  const SystemHelp& system_help = HelpOfThisSystem();
  std::vector<std::pair<std::string, std::string>> examples;
  for (const auto& [line, what] : system_help.examples)
    examples.emplace_back(_(line.c_str()), _(what.c_str()));
  app.footer(std::string(_("Keys in a run:")) + "\n" + HelpRows(keys_of_a_run) + "\n" +
             _("Examples:") + "\n" + HelpRows(examples));

  // Pairs of accepted name and stored value. An alias stores its row's own name, so
  // options.front_end never holds an alias chosen here, and AddChoice recognises it as one and
  // does not offer it.
  std::vector<std::pair<std::string, std::string>> front_ends = {{"auto", "auto"}};
  std::string front_end_help;
  for (const FrontEndRow& row : FrontEndTable()) {
    front_ends.emplace_back(row.name, row.name);
    for (const char* alias : row.aliases) front_ends.emplace_back(alias, row.name);
    // Each row ends in a comma and a space, which the \"or auto\" of the help text below
    // continues: \"X (...), Y (...), or auto: ...\".
    front_end_help += std::string(row.name) + " (" + _(row.what) + "), ";
  }
  AddChoice<std::string>(
      app, "--frontend", options.front_end, front_ends, N_("a front end"),
      MessageText(_("%sor auto: the best one available"), front_end_help.c_str()));
  auto* dir_option =
      AddPathOption(
          app, "--dir", options.game_directory,
          _("The game directory with the pictures and the game (default: the current one)"))
          ->transform(GameFolder(words))
          ->option_text("DIR");
  // The same directory as a bare word. Both forms write to one target, so giving both is refused
  // rather than letting one silently replace the other.
  auto* dir_argument =
      AddPathOption(app, "DIR", options.game_directory, _("The game directory, as --dir"))
          ->transform(GameFolder(words))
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
           // from_chars takes no sign or space for an unsigned value, and the end must be reached:
           // \"-5\", \"\" and \"1.5\" (which stops at the point) are told as no whole number.
           if (given.empty() || error == std::errc::invalid_argument ||
               end != given.data() + given.size()) {
             Refuse("--turn-us",
                    MessageText(_("%s is not a whole number of microseconds (1 to %s)"),
                                Quoted(given).c_str(), std::to_string(kLongest).c_str()));
           }
           // A number too long for 64 bits is still a number, so it is told as out of range, not
           // as malformed. 0 and 1000001 are refused here; 1 and 1000000 pass, so the cast below
           // loses nothing.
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
  // Only the text is kept during the parse; it is read as a key script afterwards, where its own
  // kind of error is caught.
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
  AddPathOption(app, "--font", options.font, _(system_help.font))
      ->check(Existing(PathKind::File))
      ->option_text("FILE");
  AddPathOption(app, "--dosbox", options.dosbox, _(system_help.dosbox))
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
           // The range error has to be tested by itself: from_chars leaves value at 0 on overflow,
           // and 0 is allowed here as no limit, so an enormous number would otherwise switch the
           // limit off.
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
                          N_("a colour setting"), system_help.colours);
  using terminal::GraphicsChoice;
  // A null help text cannot become a std::string, hence the empty one in its place.
  auto* graphics =
      AddChoice<GraphicsChoice>(app, "--graphics", options.terminal_graphics,
                                {{"auto", GraphicsChoice::Auto},
                                 {"kitty", GraphicsChoice::Kitty},
                                 {"sixel", GraphicsChoice::Sixel},
                                 {"symbols", GraphicsChoice::Symbols}},
                                N_("a kind of terminal pictures"),
                                system_help.graphics != nullptr ? system_help.graphics : "");
  // An empty group hides the option from --help where the system has no text for it, but it is
  // still parsed and checked.
  if (system_help.graphics == nullptr) graphics->group("");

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
  const OptionScan scan = ScanOptions(app, words);
  // Help comes before the unknown options, so a line holding both a mistyped option and --help
  // gets the help.
  if (scan.help) return Answer(app, CLI::CallForHelp());
  if (!scan.unknown.empty()) {
    TellEnding(UnknownOptionLine(scan, "launcher"));
    return kExitUsage;
  }
  try {
    // The validators and callbacks declared above run in here and fill options; a refusal leaves
    // by exception.
    app.parse(argc, argv);
    // Counted rather than tested for emptiness, so an explicitly empty --keys still goes to
    // ParseKeyScript. An empty --draw-pictures is taken as not given.
    if (app.count("--keys") > 0) options.keys = ParseKeyScript(keys);
    if (!draw_pictures.empty()) options.draw_pictures = ParsePictureDrawing(draw_pictures);
    // These two name things to be written, so they are not required to exist; only an empty name
    // is refused. A path that was not given is skipped.
    for (const auto& [option, path] : {std::pair{"--record", &options.record_directory},
                                       std::pair{"--trace", &options.trace_file}}) {
      if (*path && (*path)->empty()) Refuse(option, _("an empty name is no place to write to"));
    }
    // Recorded apart from the directory itself, since options.game_directory alone does not tell a
    // default from the same folder given by name.
    options.game_directory_named = dir_option->count() > 0 || dir_argument->count() > 0;
    // A named directory wins over --demo, which is then ignored without a message.
    if (demo && !options.game_directory_named) {
      const std::optional<std::filesystem::path> found = FindDemoDirectory();
      if (!found) {
        std::string places;
        // Asked for again to tell the user where it looked. The list is empty when the
        // executable's own directory is unknown, and the message then names no places.
        const std::vector<std::filesystem::path> looked = DemoDirectoryCandidates();
        for (std::size_t i = 0; i < looked.size(); ++i) {
          places += (i == 0 ? "" : ", ") + looked[i].string();
        }
        TellEnding(
            looked.empty()
                ? std::string(_("--demo: no demo directory installed with the launcher"))
                : MessageText(_("--demo: no demo directory installed with the launcher (looked in "
                                "%s)"),
                              places.c_str()));
        // The command line was in order, so this is a failure to start, not a usage error.
        return kExitCannotStart;
      }
      options.game_directory = *found;
    }
    // DOSBox is started in a directory of its own: a path relative to where the launcher was
    // started is resolved now, once.
    if (options.dosbox) {
      // If it cannot be made absolute, the path stays as given. Existing has already checked it as
      // a file relative to the current directory, so a bare name is not searched for in PATH.
      std::error_code error;
      auto absolute = std::filesystem::absolute(*options.dosbox, error);
      if (!error) options.dosbox = std::move(absolute);
    }
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests are ParseErrors too in CLI11, so their handlers must stand before
    // the general one, or they would be told as usage errors.
    return Answer(app, e);
  } catch (const CLI::CallForVersion& e) {
    return Answer(app, e);
  } catch (const CLI::ParseError& e) {
    TellEnding(MessageText(_("%s (see launcher --help)"), UsageLine(e).c_str()));
    return kExitUsage;
  } catch (const KeyScriptError& e) {
    TellEnding(e.what());
    return kExitUsage;
  } catch (const PictureDrawingError& e) {
    TellEnding(e.what());
    return kExitUsage;
  }
  return options;
}

// The directory the user named, else the pictures folder if it is already there, else the current
// directory. Failures do not throw: absolute and current_path then give an empty path, which a
// caller has to expect.
std::filesystem::path ScreenshotDirectory(const Options& options) {
  std::error_code error;
  if (options.screenshot_directory)
    return std::filesystem::absolute(*options.screenshot_directory, error);
  // DOSBox's captures go where the window's screenshots go, but no folder is made for them
  // before there is one to keep.
  if (const auto pictures = PicturesFolder();
      pictures && std::filesystem::is_directory(*pictures, error)) {
    return *pictures;
  }
  return std::filesystem::current_path(error);
}

}  // namespace host
