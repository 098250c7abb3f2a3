// Calibration to another measuring system on calibpanel2: the grid of value pairs, the
// correction table and its transfer to the sensor's EEPROM.
#pragma once

namespace vemo {

// CALIBRATE TO OTHER SYSTEM, once the user confirms the reference calibration.
void OpenOtherSystemCalibration();
// ASSIGN: GF RAW into the selected VEMO-VALUE cell of rows 2 to 23.
void AssignGfRaw();
// Checks the grid, builds biasBuf and draws the curve; gridok tells the outcome.
void CalculateCalibrationData();
// CALCULATE: the calculation and, when it worked, its notice.
void CalculateAndReport();
// The reduced table to the sensor: one begin frame, then 77 block frames.
void SaveCalibData();
// SEND CALIB DATA: calculation, transfer and the outcome's popup.
void SendCalibrationTable();
// Anchors 0.0 and 2000.0, every other row -1.
void ResetCalibTable();

}  // namespace vemo
