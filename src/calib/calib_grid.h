// The grid of value pairs on calibpanel2 and its file calib.cfg.
#pragma once

#include "calib/calib_table.h"

namespace vemo {

constexpr int kGridCells = 2 * kGridRows;  // numbers in calib.cfg, row by row

void ReadGrid(GridPair (&grid)[kGridRows]);
void WriteGrid(const GridPair (&grid)[kGridRows]);

// SAVE FILE and GET FILE: a file chosen in the dialog, the grid written to or read from
// it. A file with fewer than 48 numbers, or one that cannot be written, is reported and
// nothing else changes.
void SaveGridToFile();
void LoadGridFromFile();

}  // namespace vemo
