// One front end reaching into another: the window's share with the terminal goes through the frame.
#include "front_ends/terminal/screen_lines.h"
