#include "front_ends/terminal/tty.h"

// Included last: the terminfo header defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace host::terminal {

int TerminfoColours(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return -1;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

}  // namespace host::terminal
