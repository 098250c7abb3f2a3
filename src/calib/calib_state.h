// State of the two calibration panels.
#pragma once

#include <cstdint>

namespace vemo {

// 1 after a search and its final measurement succeeded.
extern std::uint16_t calibok;
// The scope's modes while the calibration runs; restored when it closes. The power found
// is kept, so it is not saved.
extern std::uint16_t pmodold, averageold, evalmodeold, triggerold;
// 1 after a successful calculation of the correction table.
extern std::uint16_t gridok;

// Correction table: entry k belongs to the sensor value k / 10 and holds ten times the
// other system's value.
constexpr int kBiasEntries = 20001;
extern std::uint16_t biasBuf[kBiasEntries];

}  // namespace vemo
