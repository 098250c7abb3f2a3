// The display consumer of a run: what a monitored sensor's block and its row of the
// overview show of its latest value. Every value is evaluated, filed and published; the
// panels are written at most ten times a second, from the latest value: numbers that change
// faster cannot be read, and eight blocks drawn more often would cost a small line PC more
// than all the recording. A value after a quiet moment is shown at once. A block, or the
// overview, that is not on the screen is written when it is shown again.
#pragma once

#include "monitor/run_consumer.h"

namespace vemo {

constexpr double kDisplayFrameSeconds = 0.1;

class SensorDisplay : public RunConsumer {
 public:
  void RunChanged(RunState state, const RunConfig& config) override;
  void Values(int n, std::span<SensorValue> values) override;
};

// The run's display.
SensorDisplay& RecordingDisplay();
// Sensor n's latest value: shown now, or with the next frame.
void ShowLatestValue(int n, const SensorValue& v);
// Shows every value still waiting, now, hidden blocks too: at the run's end, and for tests
// that read the panels.
void FlushSensorDisplays();
// Shows what waits for the blocks and rows that are on the screen now (one was just shown).
void RefreshSensorDisplays();
// The same for one sensor (before its failure lamp or status says something about it).
void FlushSensorDisplay(int n);
// Forgets sensor n's waiting value (its statistics were reset).
void DropSensorDisplay(int n);

}  // namespace vemo
