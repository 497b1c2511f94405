#pragma once

#include "host/options.h"

namespace host {

// Runs the launcher on the model PC with the chosen front end; returns the process's exit status.
int RunProgram(const Options& options);

}  // namespace host
