/*
 * Builds and writes the frames the calibration sends, with the working parameters passing through
 * pp on the way.
 */
#include "calib/calib_frames.h"

#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"

namespace vemo {

namespace {
constexpr int kWriteTimeoutMs = 2000;
}

void WriteCalibFrame(std::uint16_t ord, std::uint16_t index) {
  order = ord;
  FillTxBuf(ord, index);
  // Both lengths are set before the write, so they already stand when the answer comes.
  bytesToRead = dataSize = kFrameBytes;
  WriteFrame(kWriteTimeoutMs);
}

void CopyCalibVarsToPP() {
  const std::uint16_t words[16] = {power,     pmod,      average,   evalmode, hold,    intlim,
                                   maxno,     digitalout, trigger,  extteach, anaoutbeg,
                                   anaoutend, bias,      sttrsh,    profilbeg, profilend};
  for (int k = 0; k < 16; ++k) pp[k] = words[k];
}

void SendCalibPara() {
  // Loads pp before the frame is built, replacing what ConfirmCalibration put in pp[0..2].
  CopyCalibVarsToPP();
  WriteCalibFrame(ORD_WRITE_PARA, 0);
}

}  // namespace vemo
