// One data answer of a sensor as the program works with it: decoded once, when it is taken
// from the link, and handed on by value.
#pragma once

#include <cstdint>

namespace vemo {

struct Sample {
  std::uint16_t chRef = 0, chDir = 0, chDif = 0, norm = 0, intensity = 0, vec = 0, temp = 0;
  double gf = 0, gfRaw = 0, pp = 0;  // in display units
  // Wall clock when the answer arrived, milliseconds since 1970 (UTC). Read once per
  // answer and carried to the file, the chart and the publisher.
  std::int64_t timeMs = 0;
};

// The 36-byte data answer `frame` (18 words, high byte first: sync, order, then CH_REF,
// CH_DIR, CH_DIF, NORM, INT, GF x 10, VECTOR, TEMP, raw GF x 10, PP x 10), stamped `timeMs`.
Sample DecodeDataAnswer(const unsigned char* frame, std::int64_t timeMs);

}  // namespace vemo
