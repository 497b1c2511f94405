// The launcher program on this system: its options turned into a front end from the table, a
// game runner, the trace and the recorder, around the one run.
#pragma once

#include "app/options.h"

namespace host {

// Runs the launcher on the model PC with the chosen front end; returns the process's exit status.
int RunProgram(const Options& options);

}  // namespace host
