// The monitor's own consumers of a run's values (statistics, control chart, data files,
// display), the sensors' limits as the operator sets them, and the blocks' reset buttons.
#pragma once

#include "platform/callback_table.h"
#include "sensor/sample.h"

namespace vemo {

// Puts the monitor's consumers into the run's list, in the order values pass them.
void InstallMonitorConsumers();
// Evaluates one value of sensor n outside a run's read step, as the run does (statistics,
// control chart with the rules the last run watched, display); it is not filed or published.
void EvaluateValue(int n, const Sample& s);
// Clears every sensor's histories and charts and reads the limits: at a run's start.
void InitDataRecVariables();
// The sensor blocks' reset buttons (SENS1234PANEL_RESET1 ... SENS5678PANEL_RESET8) and their
// set value and tolerance (SENS1234PANEL_SETVALUE1 ... SENS5678PANEL_TOLERANCE8): the
// operator's change judges every stored value anew at the next value.
CallbackTable EvaluationCallbackTable();
// Takes sensor n's set value and tolerance from its block: when the operator commits a
// change, when the configuration has written them, and at a run's start.
void ReadSensorLimits(int n);

}  // namespace vemo
