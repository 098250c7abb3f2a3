// One monitored sensor's read step; its evaluation is in monitor/evaluation.h.
#pragma once

#include <string>

#include "monitor/evaluation.h"
#include "sensor/parameter_block.h"

namespace vemo {

// Takes sensor n's next whole answer, if one has arrived, evaluates, shows and writes it.
// Returns true when an answer was found.
bool ReadDataFromSensor(int n);
// The sensor closed its conversation: it leaves the running recording.
void SensorDisconnected(int n);
// The overview's "OK" for sensor n: shown while the sensor is in use and its FAILURE lamp
// is out.
void ShowOverviewOk(int n);
// Sensor n's failure lamps (block and overview) from its record, and the overview's "OK".
void ShowSensorLamps(int n);
// Sensor n's failure lamps (block and overview): on for a connection failure or a missing
// answer, and while a write failure or dropped values are shown.
void ShowSensorFailure(int n, bool shown);
// Values sensor n's link had to drop: counted, shown in its status line and lamps.
void ShowDrops(int n);
// Sensor n's status line says `text`, unless its values cannot be written: that reason
// stays shown, whatever else happens to the sensor, until a line is written again.
void ShowSensorStatus(int n, const std::string& text);
extern const char* const kWriteFailureText;

}  // namespace vemo
