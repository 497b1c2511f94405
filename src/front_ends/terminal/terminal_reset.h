// What a program may leave switched on in a terminal and the launcher never switches on itself,
// and the sequence that switches it off again: written when the launcher takes the terminal back
// from the game and when it gives the terminal back to the user after the game had it. A terminal
// ignores what it does not know, and switching off what is off changes nothing.
#pragma once

#include <string_view>

namespace host::terminal {

inline constexpr std::string_view kTerminalReset =
    "\x1b[?1049l"                                           // the alternate screen
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l"  // mouse reporting, every kind
    "\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"          // and its encodings
    "\x1b[?1004l"                                           // focus reports
    "\x1b[?2004l"                                           // bracketed paste
    "\x1b[?1l\x1b>"                                         // application cursor keys, keypad
    "\x1b[?7h"                                              // line wrap
    "\x1b[r"                                                // a scrolling region
    "\x1b(B\x0f"                                            // character sets
    "\x1b[0m";                                              // colours and attributes

}  // namespace host::terminal
