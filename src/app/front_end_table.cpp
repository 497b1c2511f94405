#include "app/front_end_table.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/translation.h"
#include "front_ends/headless/headless_front_end.h"
#include "front_ends/terminal/terminal_module.h"
#include "front_ends/window/window_module.h"
#include "os/environment.h"
#include "os/own_console.h"

namespace host {
namespace {

void Tell(std::string_view text) {
  std::cerr << FormatNotice(text);
}

// A handheld in its game mode (the gamescope compositor of a Steam Deck) shows one program at a
// time, over the whole screen.
bool HandheldGameMode() {
  const char* deck = std::getenv("SteamDeck");
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (deck == nullptr || std::string_view(deck) != "1" || desktops == nullptr) return false;
  // A list of names, separated by colons.
  for (std::string_view rest = desktops;;) {
    const std::size_t colon = rest.find(':');
    if (rest.substr(0, colon) == "gamescope") return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// --- window ---------------------------------------------------------------------------------

window::WindowSettings WindowSettingsOf(const Options& options) {
  window::WindowSettings settings;
  settings.nine_dot_cells = options.nine_dot_cells;
  settings.square_pixels = options.square_pixels;
  settings.fullscreen = options.fullscreen || HandheldGameMode();
  settings.mute = options.mute;
  settings.font = options.font;
  std::error_code error;
  if (options.screenshot_directory) {
    settings.screenshot_directory = std::filesystem::absolute(*options.screenshot_directory, error);
  }
  // The game directory's own name tells which episode runs ("demo", "EPISOD2").
  const std::filesystem::path game =
      std::filesystem::absolute(options.game_directory, error).lexically_normal();
  const std::string game_name =
      (game.has_filename() ? game.filename() : game.parent_path().filename()).string();
  settings.title = game_name.empty() ? "launcher" : game_name + " - launcher";
  settings.no_episode_in_a_box = OpenedFromTheDesktop();
  return settings;
}

MadeFrontEnd Window(std::unique_ptr<pc::FrontEnd> window) {
  // The one place that knows it has made a window, and so the one that hands it to the game.
  auto* desktop = dynamic_cast<DesktopWindow*>(window.get());
  MadeFrontEnd made{std::move(window), {}};
  made.stage.front_end = "window";
  made.stage.watched = true;
  made.stage.desktop = true;
  made.stage.window = desktop;
  // DOSBox's window is kept out of sight until the game starts in the launcher's.
  made.stage.early_start = desktop != nullptr;
  return made;
}

MadeFrontEnd MakeWindow(const Options& options, Recorder* /*recorder*/) {
  std::string why_not;
  if (auto window = window::LoadWindowFrontEnd(WindowSettingsOf(options), why_not)) {
    return Window(std::move(window));
  }
  throw std::runtime_error(why_not);
}

std::optional<MadeFrontEnd> TryWindow(const Options& options, Recorder* /*recorder*/) {
  std::string why_not;
  if (auto window = window::LoadWindowFrontEnd(WindowSettingsOf(options), why_not)) {
    return Window(std::move(window));
  }
  // A display that is named but cannot be reached is worth a word; no display at all is the
  // usual case on a console and needs none.
  if (DisplayNamed()) Tell(why_not);
  return std::nullopt;
}

// --- terminal -------------------------------------------------------------------------------

MadeFrontEnd MakeTerminal(const Options& options, Recorder* /*recorder*/) {
  terminal::TerminalSettings settings;
  settings.mute = options.mute;
  settings.colours = options.terminal_colours;
  settings.graphics = options.terminal_graphics;
  MadeFrontEnd made{terminal::LoadTerminalFrontEnd(settings), {}};
  made.stage.front_end = "terminal";
  made.stage.watched = true;
  // DOSBox can only be shown on a display of its own.
  made.stage.desktop = DisplayNamed();
  return made;
}

std::optional<MadeFrontEnd> TryTerminal(const Options& options, Recorder* recorder) {
  if (const auto why_not = terminal::WhyNoTerminalFrontEnd()) {
    Tell(*why_not + "; running headless");
    return std::nullopt;
  }
  return MakeTerminal(options, recorder);
}

// --- headless -------------------------------------------------------------------------------

MadeFrontEnd MakeHeadless(const Options& options, Recorder* recorder) {
  auto headless = std::make_unique<headless::HeadlessFrontEnd>(options.keys, recorder);
  auto* keys = headless.get();
  MadeFrontEnd made{std::move(headless), {}};
  made.stage.front_end = "headless";
  made.stage.game_keys = [keys] { return keys->TakeGameKeys(); };
  return made;
}

std::optional<MadeFrontEnd> TryHeadless(const Options& options, Recorder* recorder) {
  return MakeHeadless(options, recorder);
}

const std::vector<FrontEndRow>& Rows() {
  static const std::vector<FrontEndRow> rows = {
      {"window", {"sdl"}, N_("a window"), MakeWindow, TryWindow},
      {"terminal", {}, N_("text and pictures in the terminal"), MakeTerminal, TryTerminal},
      {"headless", {}, N_("scripted"), MakeHeadless, TryHeadless},
  };
  return rows;
}

}  // namespace

std::span<const FrontEndRow> FrontEndTable() {
  return Rows();
}

MadeFrontEnd MakeFrontEnd(const Options& options, Recorder* recorder) {
  if (options.front_end != "auto") {
    for (const FrontEndRow& row : Rows()) {
      if (options.front_end == row.name) return row.make(options, recorder);
    }
    throw std::runtime_error(MessageText(_("no front end \"%s\""), options.front_end.c_str()));
  }
  // A scripted run (keys given, screens recorded) is a headless one wherever it runs.
  if (!options.keys.empty() || options.record_directory) return MakeHeadless(options, recorder);
  for (const FrontEndRow& row : Rows()) {
    if (row.try_auto == nullptr) continue;
    if (auto made = row.try_auto(options, recorder)) return std::move(*made);
  }
  return MakeHeadless(options, recorder);
}

}  // namespace host
