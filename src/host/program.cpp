/*
 * Builds everything a run needs, runs the launcher and turns the way it ended into an exit status.
 * The trace file, recorder and front end are made first, and a failure in any of them returns 1
 * before the machine exists. The runner and the machine are then tied together, the machine boots
 * and the launcher runs until it returns or an exception ends it. After a launcher run the front
 * end is closed first, then the recording and the trace are completed.
 */
#include "host/program.h"

#include <iostream>
#include <memory>
#include <optional>

#include "host/front_ends.h"
#include "host/headless/headless_front_end.h"
#include "host/notice_line.h"
#include "host/picture_drawing.h"
#include "host/program_runner.h"
#include "host/recorder.h"
#include "host/trace_file.h"
#include "host/window_place.h"
#include "launcher/launcher.h"
#include "platform/machine.h"

namespace host {
namespace {

// A message of the program itself, on standard error, as one line whatever the names in it hold.
void Tell(std::string_view text) {
  std::cerr << FormatNotice(text);
}

}  // namespace

int RunProgram(const Options& options) {
  std::unique_ptr<TraceFile> trace;
  if (options.trace_file) {
    try {
      trace = std::make_unique<TraceFile>(*options.trace_file);
    } catch (const std::exception& e) {
      Tell(e.what());
      return 1;
    }
  }

  // Declared before the recorder, which is given a reference to it, so the font is destroyed after
  // it.
  std::optional<ConsoleFont> font;
  std::unique_ptr<Recorder> recorder;
  try {
    if (options.record_directory) {
      font = ConsoleFont::Load(options.font.value_or(ConsoleFont::DefaultPath()));
      recorder = std::make_unique<Recorder>(*options.record_directory, *font);
    }
  } catch (const std::exception& e) {
    Tell(e.what());
    return 1;
  }

  MadeFrontEnd made;
  try {
    made = MakeFrontEnd(options, recorder.get());
  } catch (const std::exception& e) {
    Tell(e.what());
    return 1;
  }

  RunnerSettings runner_settings;
  runner_settings.dosbox = options.dosbox;
  runner_settings.dosbox_config = options.dosbox_config;
  runner_settings.mute = options.mute;
  std::unique_ptr<pc::FrontEnd> front_end = std::move(made.front_end);
  const DesktopWindow* window = made.window;
  runner_settings.headless = made.kind == FrontEndKind::Headless;
  runner_settings.terminal = made.kind == FrontEndKind::Terminal;
  runner_settings.front_end =
      runner_settings.headless ? "headless" : (runner_settings.terminal ? "terminal" : "window");
  // An explicit 0 from the options is kept and means no limit, even when headless; only an unset
  // value falls back to 60 seconds or none.
  runner_settings.game_timeout = std::chrono::seconds(
      options.game_timeout_s.value_or(runner_settings.headless ? kHeadlessGameTimeoutS : 0));
  // The place is asked for when a game starts, not now, so it follows a window that has since been
  // moved.
  if (window != nullptr) runner_settings.window_place = [window] { return window->Place(); };
  HostProgramRunner runner(std::move(runner_settings));
  pc::MachineOptions machine_options;
  machine_options.turn = std::chrono::microseconds(options.turn_us);
  machine_options.game_directory = options.game_directory;
  machine_options.program_runner = &runner;
  auto machine = std::make_unique<pc::Machine>(*front_end, machine_options);
  // The runner had to exist before the machine, whose options point to it, so it learns of the
  // machine only here.
  runner.Attach(*machine);
  // Attached before Boot, so that the boot is traced too.
  if (trace) machine->trace().Attach(&trace->stream());
  auto launcher = std::make_unique<launcher::Launcher>(*machine);

  int status = 0;
  try {
    machine->Boot();
    if (options.draw_pictures) {
      DrawPictures(*launcher, *options.draw_pictures, recorder.get());
      return 0;
    }
    launcher::Run(*launcher);
  } catch (const pc::Terminated& end) {
    // Terminated carries the launcher's own return code, so it is an ordinary end and nothing is
    // told.
    status = end.return_code;
  } catch (const pc::HostStop& stop) {
    front_end.reset();  // a terminal is given back before the message goes to it
    Tell(stop.what());
    status = stop.exit_status();
  } catch (const std::exception& e) {
    front_end.reset();
    Tell(e.what());
    status = 1;
  }
  front_end.reset();  // the screen is given back before anything more is told
  if (recorder) {
    try {
      recorder->WriteSpeakerWav(machine->modelled_time());
    } catch (const std::exception& e) {
      Tell(e.what());
      status = 1;
    }
  }
  if (trace) {
    // Detached before Finish, so the machine no longer writes to a stream that is being completed.
    machine->trace().Attach(nullptr);
    if (const std::string failure = trace->Finish(); !failure.empty()) {
      Tell(failure);
      status = 1;
    }
  }
  return status;
}

}  // namespace host
