// Chooses and builds the front end that the options ask for.
#pragma once

#include <memory>

#include "host/options.h"
#include "host/recorder.h"
#include "platform/front_end.h"

namespace host {

// Throws std::runtime_error when the chosen front end cannot run here.
std::unique_ptr<pc::FrontEnd> MakeFrontEnd(const Options& options, Recorder* recorder);

}  // namespace host
