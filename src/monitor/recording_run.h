// The recording run: start, pause, continue and stop from the Data recording menu; the
// connection of the sensors; the interval and triggered polling loops.
#pragma once

#include "monitor/run_config.h"
#include "platform/callback_table.h"

namespace vemo {

// The record mode, interval, cycles and reconnection of the next run, and every sensor's
// connection settings, from the configuration panels.
void GetDataRecVariables();
// Connects every enabled sensor; one that cannot be connected is dropped after the
// operator's "proceed anyway", or kept for its file when `keepUnreachableOnes`.
int EstablishConnectionToSensors(bool keepUnreachableOnes = false);
void WriteOrderToSensors();
// The end of an interval: every sensor's read step, the count of mode 0, the next cycle.
void FinishCycle();
// Stops the run as the Stop item does (nothing when no run is going on; during the
// preparation at its end). Closing the window and a shutdown use it too.
void StopRecording();
// For the next start only (the station starting by itself): a sensor that cannot be
// connected yet stays in the run when lost sensors are reconnected. Its file is made, it
// is tried again as a lost one, and it joins with whatever version it first answers.
void KeepUnreachableSensorsInNextRun(bool on = true);
// Sensor n's link was lost during the run: counted, and kept for its return unless the
// run reconnects no sensors.
void SensorLost(int n);
// Whether sensor n, lost or silent, is to be connected again and rejoin the run.
bool SensorMayReturn(int n);
// The run's one state, and what it was set to do at its start (the last run's outside one).
RunPhase CurrentRunPhase();
const RunConfig& CurrentRunConfig();
// True from Start until the run has ended (its files closed, the menus back).
bool RunInProgress();
// True while the run records or is paused.
bool RunRecording();
// True while sensor n is asked for (or sends) values in the run.
bool SensorPolled(int n);
// Handles events until the run has ended: for the tools and tests that start a run as the
// operator does and look at its files afterwards.
void AwaitRunEnd();
// The run items as outside a run: Start available once a sensor is in use (its text says
// what is missing before), the other three dimmed.
void InitRecordMenus();
// Outside a run, after a sensor was switched on or off: Start follows.
void ShowWhetherARunCanStart();
// The Data recording menu's items.
CallbackTable RecordingCallbackTable();
// The sensors' disconnect hook.
void InstallRecordingHooks();

}  // namespace vemo
