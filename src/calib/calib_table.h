// The correction table built from the grid of value pairs, and the reduced form the
// sensor keeps.
#pragma once

#include <cstdint>

namespace vemo {

constexpr int kGridRows = 24;
constexpr double kGridUnused = -1.0;  // both cells: the row is not used
constexpr double kSensorMax = 2000.0;
constexpr double kOtherMax = 3276.7;  // ten times it must fit a signed 16-bit entry

// A grid row: column 1 the sensor's raw gloss factor, column 2 the other system's value.
struct GridPair {
  double x;
  double y;
};

// Why a grid was refused; the cell or row to show to the user (counted from 1).
enum class GridFault {
  None,
  AnchorUnset,  // a cell of row 1 or row 24 holds -1
  HalfRow,      // one cell of a row set, the other -1
  LowerAnchor,  // row 1, column 1 does not select entry 0
  SensorRange,  // column 1 between -1 and 0, or above 2000.0
  OtherRange,   // column 2 below 0 or above 3276.7 in a used row
};
struct GridCheck {
  GridFault fault = GridFault::None;
  int row = 0;
  int column = 0;  // 0 = the whole row
};

// Fills table[0 .. 20000] by linear interpolation between the used pairs. A refused grid
// leaves the table as it was. Entries above the largest sensor value keep their content.
GridCheck BuildBiasTable(const GridPair (&grid)[kGridRows], std::uint16_t* table);

// The 1001 entries sent to the sensor: 0.0 to 99.8 in steps of 0.2, then 200.0 to 2000.0
// in steps of 3.6.
void ReduceBiasTable(const std::uint16_t* table, std::uint16_t* reduced);

}  // namespace vemo
