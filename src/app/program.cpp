#include "app/program.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/ending_message.h"
#include "app/episode_folder.h"
#include "app/front_end_table.h"
#include "app/install_layout.h"
#include "app/picture_drawing.h"
#include "app/run.h"
#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/recorder.h"
#include "frame/trace_file.h"
#include "frame/translation.h"
#include "handoff/game_runner.h"
#include "os/own_console.h"
#include "pc/dos_files.h"
#include "launcher/launcher_state.h"

namespace host {
namespace {

// A message of the program itself, on standard error, as one line whatever the names in it hold.
void Tell(std::string_view text) {
  std::cerr << FormatNotice(TranslateNotice(text));
}

// A game directory with none of the files that the launcher opens is most likely not the one
// meant: the user is told so before the title, and the run goes on as the PC's would.
void TellWhenNoEpisode(pc::FrontEnd& front_end, const std::filesystem::path& directory) {
  if (HoldsEpisode(directory)) return;
  front_end.Notice(pc::NoticeKind::NoEpisode,
                   MessageText(_("no episode here: no dm96/dm97 pictures and no zk2.exe in %s; "
                                 "pick the episode's folder (launcher FOLDER)"),
                               pc::DirectoryForMessages(directory).string().c_str()));
}

// The launcher opened where it lies, from the desktop (a double click), with no folder named and
// none of the episode's files where it runs: the demo installed with it is the likely wish.
// Nothing for a run started from a console, or a scripted or headless one, which plays what it
// was given.
std::optional<std::filesystem::path> DemoInstead(const Options& options) {
  if (!OpenedFromTheDesktop() || options.game_directory_named || !options.keys.empty() ||
      options.record_directory || options.draw_pictures || options.front_end == "headless" ||
      HoldsEpisode(options.game_directory)) {
    return std::nullopt;
  }
  return FindDemoDirectory();
}

}  // namespace

int RunProgram(const Options& given) {
  Options options = given;
  const std::filesystem::path started_in = options.game_directory;
  const std::optional<std::filesystem::path> demo = DemoInstead(options);
  if (demo) options.game_directory = *demo;

  std::unique_ptr<TraceFile> trace;
  if (options.trace_file) {
    try {
      trace = std::make_unique<TraceFile>(*options.trace_file);
    } catch (const std::exception& e) {
      TellEnding(e.what());
      return kExitCannotStart;
    }
  }

  std::optional<ConsoleFont> font;
  std::unique_ptr<Recorder> recorder;
  MadeFrontEnd made;
  try {
    if (options.record_directory) {
      font = ConsoleFont::Load(options.font.value_or(ConsoleFont::DefaultPath()));
      recorder = std::make_unique<Recorder>(*options.record_directory, *font);
    }
    made = MakeFrontEnd(options, recorder.get());
  } catch (const std::exception& e) {
    TellEnding(e.what());
    return kExitCannotStart;
  }

  GameRunnerSettings runner_settings;
  runner_settings.stage = std::move(made.stage);
  runner_settings.dosbox = options.dosbox;
  runner_settings.dosbox_config = options.dosbox_config;
  runner_settings.capture_directory = ScreenshotDirectory(options);
  runner_settings.expected_program = launcher::LauncherState{}.game_program_name.data();
  runner_settings.mute = options.mute;
  runner_settings.game_timeout = std::chrono::seconds(
      options.game_timeout_s.value_or(runner_settings.stage.watched ? 0 : kHeadlessGameTimeoutS));
  GameRunner runner(std::move(runner_settings));

  if (demo) {
    made.front_end->Notice(
        pc::NoticeKind::NoEpisode,
        MessageText(_("no episode here: no dm96/dm97 pictures and no zk2.exe in %s, so the demo "
                      "installed with the launcher plays. To play an episode, drop its folder on "
                      "the launcher or name it (launcher FOLDER)."),
                    pc::DirectoryForMessages(started_in).string().c_str()));
  } else if (!options.draw_pictures) {
    TellWhenNoEpisode(*made.front_end, options.game_directory);
  }
  RunSetup setup;
  setup.front_end = WithEarlyGameStart(std::move(made.front_end), runner);
  setup.game_runner = &runner;
  setup.attach_game_runner = [&runner](const pc::Machine& machine) { runner.Attach(machine); };
  setup.turn = std::chrono::microseconds(options.turn_us);
  setup.game_directory = options.game_directory;
  if (trace) setup.trace = &trace->stream();
  if (options.draw_pictures) {
    setup.instead = [&](launcher::Launcher& launcher) {
      DrawPictures(launcher, *options.draw_pictures, recorder.get());
    };
  }
  const RunResult result = RunLauncher(std::move(setup));
  int status = result.status;
  // A stop (the window closed, a signal) was the user's own doing; a failure is told in a box
  // too where nobody would see it.
  if (result.end == RunEnd::Failed) {
    TellEnding(result.told);
  } else if (!result.told.empty()) {
    Tell(result.told);
  }
  if (recorder) {
    try {
      recorder->WriteSpeakerWav(result.modelled_time);
    } catch (const std::exception& e) {
      Tell(e.what());
      status = kExitCannotStart;
    }
  }
  if (trace) {
    if (const std::string failure = trace->Finish(); !failure.empty()) {
      Tell(failure);
      status = kExitCannotStart;
    }
  }
  return status;
}

}  // namespace host
