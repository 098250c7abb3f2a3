// One monitored sensor's read step: its answers taken from the link, decoded, and handed to
// the run's consumers (monitor/run_consumer.h); the lamps and status that tell what went
// wrong on the way.
#pragma once

#include <string>

#include "monitor/sensor_view.h"

namespace vemo {

// Takes up to `max` of sensor n's whole answers that have arrived and hands them to the
// run's consumers as one turn. Returns how many there were.
int TakeValues(int n, int max);
// Takes sensor n's next answer, if one has arrived. In an interval run a missing answer
// lights the failure lamps; a sensor whose link is renewed when silent (a TCP conversation)
// then leaves the run and is tried again. Returns true when an answer was found.
bool ReadDataFromSensor(int n);
// The sensor closed its conversation: it leaves the running recording.
void SensorDisconnected(int n);
// Sensor n's failure lamps (block and overview): on for a connection failure or a missing
// answer, and while a write failure or dropped values are shown.
void ShowSensorFailure(int n, bool shown);
// Values sensor n's link had to drop: counted, shown in its status line and lamps.
void ShowDrops(int n);

}  // namespace vemo
