// State of the scope panel: the live loop flag, graph source and history buffers.
#pragma once

#include <cstdint>

#include "sensor/link.h"  // scopePolling

namespace vemo {

extern std::uint16_t source;     // graph source: 0 NORM, 1 INT, 2 GF, 3 RAW
extern std::uint16_t scale;      // history charts: 0 fixed range, 1 automatic
extern std::uint16_t scaleprof;  // profile chart: 0 fixed range, 1 automatic

// 100 samples of three values each, oldest first.
extern double rawbuf[300], normbuf[300], intbuf[300], gfbuf[300];

}  // namespace vemo
