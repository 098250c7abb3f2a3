// Frames the calibration writes to the scope's sensor (slot 0).
#pragma once

#include <cstdint>

namespace vemo {

// Builds the frame of `ord` and writes it; over TCP/IP the answer wait is armed first.
// nBytesW tells how much went out. Nobody waits for the answer here.
void WriteCalibFrame(std::uint16_t ord, std::uint16_t index);

// The sixteen working parameters to pp[0..15]; the teach table is left alone.
void CopyCalibVarsToPP();

// The working parameters to the sensor's RAM (order 1), without the teach table and
// without storing to the EEPROM. The caller checks the echo with CheckEcho(18).
void SendCalibPara();

}  // namespace vemo
