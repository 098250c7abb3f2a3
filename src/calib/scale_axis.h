// The axis panel of the calibration graph.
#pragma once

namespace vemo {

// The four values of scaleaxispanel to the graph; each axis is checked on its own.
void ScaleAxis();
// X 0 to 2100, Y 0 to 2200.
void ScaleAxisReset();

}  // namespace vemo
