#include "app/run.h"

#include <exception>

#include "launcher/launcher.h"
#include "pc/machine.h"

namespace host {

RunResult RunLauncher(RunSetup setup) {
  RunResult result;
  pc::MachineOptions machine_options;
  machine_options.turn = setup.turn;
  machine_options.game_directory = setup.game_directory;
  machine_options.program_runner = setup.game_runner;
  auto machine = std::make_unique<pc::Machine>(*setup.front_end, machine_options);
  if (setup.attach_game_runner) setup.attach_game_runner(*machine);
  if (setup.trace != nullptr) machine->trace().Attach(setup.trace);
  auto launcher = std::make_unique<launcher::Launcher>(*machine);
  try {
    machine->Boot();
    if (setup.instead) {
      setup.instead(*launcher);
    } else {
      launcher::Run(*launcher);
    }
  } catch (const pc::Terminated& end) {
    result.status = end.return_code;
  } catch (const pc::HostStop& stop) {
    result.end = RunEnd::Stopped;
    result.told = stop.what();
    result.status = stop.exit_status();
  } catch (const std::exception& e) {
    result.end = RunEnd::Failed;
    result.told = e.what();
    result.status = 1;
  }
  // Nothing of the game outlives the run (a DOSBox started before the game's turn, say), and
  // the screen (a terminal, say) is given back before anything is told.
  if (setup.game_runner != nullptr) setup.game_runner->Stop();
  setup.front_end.reset();
  if (setup.trace != nullptr) machine->trace().Attach(nullptr);
  result.modelled_time = machine->modelled_time();
  return result;
}

}  // namespace host
