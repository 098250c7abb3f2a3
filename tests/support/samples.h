// Values as a sensor's answers give them, for tests that feed the run's consumers.
#pragma once

#include <cstdint>

#include "sensor/sample.h"

namespace vemo {

inline Sample GfSample(double gf, std::int64_t timeMs, std::uint16_t vec = 0) {
  Sample s;
  s.gf = gf;
  s.timeMs = timeMs;
  s.vec = vec;
  return s;
}

}  // namespace vemo
