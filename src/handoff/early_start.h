// The launcher's first picture waits for a key, and the user looks at it for a while: a game
// runner may start what the game needs then, so that the game starts at once after the key.
#pragma once

#include <functional>
#include <memory>

#include "pc/front_end.h"
#include "pc/machine.h"

namespace host {

// `front_end`, calling `at_wait` at each turn of a key wait with the screen in a graphics mode
// and no key there yet (the launcher's first picture), after the front end has drawn it.
// Everything else is passed on: a call added to pc::FrontEnd is passed on here too.
std::unique_ptr<pc::FrontEnd> WithFirstPictureWait(std::unique_ptr<pc::FrontEnd> front_end,
                                                   std::function<void(const pc::Machine&)> at_wait);

}  // namespace host
