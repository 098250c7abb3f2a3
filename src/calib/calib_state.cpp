#include "calib/calib_state.h"

namespace vemo {

std::uint16_t calibok;
std::uint16_t pmodold, averageold, evalmodeold, triggerold;
std::uint16_t gridok;
std::uint16_t biasBuf[kBiasEntries];

}  // namespace vemo
