// Calibration on a reference target of gloss factor 100: the power search, one long
// measurement at the power found, and the confirmation that makes the sensor store its
// calibration factors.
#pragma once

namespace vemo {

// The accepted level of the stronger of CH_REF and CH_DIR after the search.
constexpr int kLevelTarget = 3850;
constexpr int kWindowLow = 3550;   // exclusive
constexpr int kWindowHigh = 3950;  // exclusive

// CALIBRATE on the scope: ends live polling, saves the modes, shows calibpanel.
void OpenCalibration();
// START CALIBRATION: search, final measurement, confirmation and their popups.
void RunReferenceCalibration();

void StartCalibrationRef100();
void CalibCanBeDone();
void ConfirmCalibration();
// Leaving either calibration panel: the saved modes back to the sensor, the scope shown.
void ChangePanelCalib();

}  // namespace vemo
