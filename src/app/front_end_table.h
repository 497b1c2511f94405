// The front ends, one row each. A front end is a folder of its own under front_ends/ and one row
// here: its name (the --frontend value, LAUNCHER_FRONTEND's value and its module's name are the
// same word), how it is made from the options, and whether `--frontend auto` tries it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/options.h"
#include "handoff/game_runner.h"
#include "pc/front_end.h"

namespace host {

class Recorder;

// The front end made, and the stage it offers the game: the program chooses how the game runs
// without asking the front end what it is.
struct MadeFrontEnd {
  std::unique_ptr<pc::FrontEnd> front_end;
  GameStage stage;
};

struct FrontEndRow {
  const char* name;
  std::vector<const char*> aliases;  // older names that still choose it
  const char* what;                  // a few words for --help
  // Made as --frontend NAME asks; throws std::runtime_error in the user's words where it cannot
  // run here.
  MadeFrontEnd (*make)(const Options& options, Recorder* recorder);
  // Tried by --frontend auto, in the table's order: made, or nothing when it cannot run here
  // (said on standard error where the user would want to know why). Null: auto passes it by.
  std::optional<MadeFrontEnd> (*try_auto)(const Options& options, Recorder* recorder);
};

std::span<const FrontEndRow> FrontEndTable();

// The front end the options ask for. Throws std::runtime_error when it cannot run here.
MadeFrontEnd MakeFrontEnd(const Options& options, Recorder* recorder);

}  // namespace host
