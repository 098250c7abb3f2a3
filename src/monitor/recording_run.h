// The recording run: start, pause, continue and stop from the Data recording menu; the
// connection of the sensors; the interval and triggered polling loops.
#pragma once

namespace vemo {

void CBF_MenuBarRunDataRec(int menuBar, int menuItem, void* callbackData, int panel);
void GetDataRecVariables();
int EstablishConnectionToSensors();
void StartIntervalRecording();
void StartTriggeredRecording();
void WriteOrderToSensors();
void SlowDown();
// True from Start until the run has ended (its files closed, the menus back).
bool RunInProgress();
// Handles events until the run has ended: for the tools and tests that start a run as the
// operator does and look at its files afterwards.
void AwaitRunEnd();
// The run items as outside a run: Start available, the other three dimmed.
void InitRecordMenus();
// Registers the run's callbacks and the sensors' disconnect hook.
void RegisterRecordingCallbacks();

}  // namespace vemo
