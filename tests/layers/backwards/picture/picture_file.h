// Reaches up a layer: the circle the check is there to catch.
#pragma once
#include "launcher/launcher_state.h"
