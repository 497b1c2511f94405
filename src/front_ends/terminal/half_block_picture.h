// The graphics modes' screen as cells of upper half blocks, each cell two pixels one above the
// other (the block in the upper one's colour on the lower one's): pictures for a terminal that
// shows nothing finer, drawn by the frame's cell painter as the text screen is.
#pragma once

#include "frame/cell_grid.h"
#include "frame/rasteriser.h"

namespace host::terminal {

// `screen` brought down to `width` x `height` pixels (each the average of the screen's pixels it
// covers, rounded to the nearest level), as width x height / 2 cells. `height` is even (as
// FitPicture gives it); an empty grid for a size of nothing.
CellGrid HalfBlockCells(const Image& screen, int width, int height);

}  // namespace host::terminal
