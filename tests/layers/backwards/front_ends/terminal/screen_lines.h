#pragma once
#include "frame/cell_grid.h"
