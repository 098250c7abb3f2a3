// What a monitored sensor's block and its row of the overview show of its latest value:
// GF, PP and vector number, mean, deviation and percentage with their colours, capability,
// the chart's range. Every value is evaluated, filed and published; the panels are written
// at most ten times a second, from the latest value: numbers that change faster cannot be
// read, and eight blocks drawn more often would cost a small line PC more than all the
// recording. A value after a quiet moment is shown at once.
#pragma once

#include "sensor/parameter_block.h"

namespace vemo {

constexpr double kDisplayFrameSeconds = 0.1;

// Sensor n's latest value, evaluated in rec[n]: shown now, or with the next frame.
void ShowSensorValue(int n, const Sample& s);
// True while values wait for a frame that is already scheduled.
bool SensorDisplayFrameDue();
// Shows every value still waiting, now: at the run's end, and for tests that read the panels.
void FlushSensorDisplays();
// The same for one sensor (before its failure lamp or status says something about it).
void FlushSensorDisplay(int n);
// Forgets sensor n's waiting value (its statistics were reset).
void DropSensorDisplay(int n);

}  // namespace vemo
