// One monitored sensor's read step, evaluation, statistics and displays.
#pragma once

#include "sensor/parameter_block.h"

namespace vemo {

// Takes sensor n's next whole answer, if one has arrived, evaluates, shows and writes it.
// Returns true when an answer was found.
bool ReadDataFromSensor(int n);
// Evaluates sensor n's value and shows it: block, overview, statistics, chart.
void SetDataSensor(int n, const Sample& s);
// Clears every sensor's histories and charts, reads the column switches.
void InitDataRecVariables();
// The sensor closed its conversation: it leaves the running recording.
void SensorDisconnected(int n);
// Sensor n's failure lamps (block and overview): on for a connection failure or a missing
// answer, and while a write failure or dropped values are shown.
void ShowSensorFailure(int n, bool shown);
// Values sensor n's link had to drop: counted, shown in its status line and lamps.
void ShowDrops(int n);
// Reset button of sensor n's statistics (SENS1234PANEL_RESET1 ... SENS5678PANEL_RESET8).
int CBF_ButtonResetSens(int panel, int control, int event, void*, int, int);

}  // namespace vemo
