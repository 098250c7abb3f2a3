// Each value of a monitored sensor judged against the sensor's set value and tolerance, its
// statistics over the last values, and its trend chart. The numbers follow at display rate
// (monitor/sensor_display.h).
#pragma once

#include "sensor/parameter_block.h"

namespace vemo {

// Evaluates sensor n's value: limits, statistics (rec[n].evaluation), one point on the chart.
void SetDataSensor(int n, const Sample& s);
// Clears every sensor's histories and charts, reads the column switches.
void InitDataRecVariables();
// Reset button of sensor n's statistics (SENS1234PANEL_RESET1 ... SENS5678PANEL_RESET8).
int CBF_ButtonResetSens(int panel, int control, int event, void*, int, int);
// Set value and tolerance of sensor n (SENS1234PANEL_SETVALUE1 ... SENS5678PANEL_TOLERANCE8):
// the operator's change judges every stored value anew at the next value.
int CBF_LimitsSens(int panel, int control, int event, void*, int, int);
void RegisterEvaluationCallbacks();
// Takes sensor n's set value and tolerance from its block.
void ReadSensorLimits(int n);

}  // namespace vemo
