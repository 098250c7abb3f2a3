// Each value of a monitored sensor judged against the sensor's set value and tolerance, its
// statistics over the last values, and its trend chart. The numbers follow at display rate
// (monitor/sensor_display.h).
#pragma once

#include "platform/callback_table.h"
#include "sensor/parameter_block.h"

namespace vemo {

// Evaluates sensor n's value: limits, statistics (rec[n].evaluation), one point on the chart.
void SetDataSensor(int n, const Sample& s);
// Clears every sensor's histories and charts, reads the column switches.
void InitDataRecVariables();
// The sensor blocks' reset buttons (SENS1234PANEL_RESET1 ... SENS5678PANEL_RESET8) and their
// set value and tolerance (SENS1234PANEL_SETVALUE1 ... SENS5678PANEL_TOLERANCE8): the
// operator's change judges every stored value anew at the next value.
CallbackTable EvaluationCallbackTable();
// Takes sensor n's set value and tolerance from its block.
void ReadSensorLimits(int n);

}  // namespace vemo
