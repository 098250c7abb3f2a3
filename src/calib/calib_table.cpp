/*
 * Turns the grid of value pairs into the correction table and thins that table to the entries the
 * sensor keeps. BuildBiasTable checks the anchors, then notes each used pair under its table
 * index, and interpolates between neighbouring indices only when no row was refused. Since pairs
 * are found again by index, their order in the grid does not matter. Both functions write into
 * arrays of the caller and keep no state.
 */
#include "calib/calib_table.h"

#include <vector>

#include "calib/calib_state.h"

namespace vemo {

namespace {
constexpr int kLastIndex = kBiasEntries - 1;

bool Unused(double v) { return v == kGridUnused; }

GridCheck CheckAnchors(const GridPair (&grid)[kGridRows]) {
  const struct {
    double value;
    int row, column;
  } anchors[] = {{grid[0].x, 1, 1},
                 {grid[kGridRows - 1].x, kGridRows, 1},
                 {grid[0].y, 1, 2},
                 {grid[kGridRows - 1].y, kGridRows, 2}};
  for (const auto& a : anchors)
    if (Unused(a.value)) return {GridFault::AnchorUnset, a.row, a.column};
  return {};
}

// A used row's values must index the table and fit its entries.
GridCheck CheckRange(const GridPair& p, int row) {
  if (p.x < 0.0 || p.x > kSensorMax) return {GridFault::SensorRange, row, 1};
  // The index decides, not the value: 0.05 truncates to entry 0 and passes, 0.1 gives 1 and is
  // refused.
  if (row == 1 && int(p.x * 10.0) != 0) return {GridFault::LowerAnchor, row, 1};
  if (p.y < 0.0 || p.y > kOtherMax) return {GridFault::OtherRange, row, 2};
  return {};
}
}  // namespace

GridCheck BuildBiasTable(const GridPair (&grid)[kGridRows], std::uint16_t* table) {
  if (GridCheck c = CheckAnchors(grid); c.fault != GridFault::None) return c;
  std::vector<std::int16_t> xMap(kBiasEntries, -1), yValues(kBiasEntries, -1);
  for (int r = 0; r < kGridRows; ++r) {
    const GridPair& p = grid[r];
    if ((Unused(p.x) && p.y > kGridUnused) || (p.x > kGridUnused && Unused(p.y))) return {GridFault::HalfRow, r + 1, 0};
    // Interpolation starts at entry 0, so row 1 can never be switched off.
    if (r == 0 && !(p.x > kGridUnused)) return {GridFault::LowerAnchor, 1, 1};
    if (!(p.x > kGridUnused)) continue;  // disabled, whatever column 2 holds
    if (GridCheck c = CheckRange(p, r + 1); c.fault != GridFault::None) return c;
    const int k = int(p.x * 10.0);  // truncated toward zero; a later row with the same k wins
    xMap[k] = std::int16_t(k);
    yValues[k] = std::int16_t(p.y * 10.0);
  }
  int previous = 0;
  // Row 1 has set entry 0, and k only grows, so x1 > x0 and the slope never divides by zero. Pairs
  // 0.0/0.0 and 200.0/100.0 give the slope 1000 / 2000 = 0.5, so entry 1000 gets 500: 100.0
  // becomes 50.0.
  for (int k = 1; k <= kLastIndex; ++k) {
    if (xMap[k] == -1) continue;
    const int x0 = xMap[previous], x1 = xMap[k];
    const double y0 = yValues[previous], y1 = yValues[k];
    const double slope = (y1 - y0) / (x1 - x0);
    for (int j = 0; j <= x1 - x0; ++j) table[x0 + j] = std::uint16_t(int(j * slope + y0));
    previous = k;
  }
  return {};
}

void ReduceBiasTable(const std::uint16_t* table, std::uint16_t* reduced) {
  for (int i = 0; i < 500; ++i) reduced[i] = table[2 * i];
  // Ends at 2000 + 36 * 500 = 20000, the last index of the table.
  for (int i = 0; i <= 500; ++i) reduced[500 + i] = table[2000 + 36 * i];
}

}  // namespace vemo
