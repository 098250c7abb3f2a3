// Everything a monitored sensor's block and its row of the overview show: the latest value
// and its evaluation, the trend chart, the status line and the lamps. The one place that
// writes them; it shows the model (rec[n]) and the values handed to it, and reads nothing
// back from the panels.
#pragma once

#include <string>

#include "monitor/record_state.h"

namespace vemo {

// Sensor n's latest value and its evaluation, with the chart of its window: in its block when
// `block`, in its row of the overview when `overview` (each while it is on the screen). Texts
// and colours that are already shown are not written again.
void ShowSensorValue(int n, const SensorValue& v, bool block, bool overview);
// The overview is on the screen: no block panel covers it.
bool OverviewOnScreen();
// Sensor n's status line says `text`, unless its values cannot be written: that reason
// stays shown, whatever else happens to the sensor, until a line is written again.
void ShowSensorStatus(int n, const std::string& text);
extern const char* const kWriteFailureText;
// The data file consumer's hook: sensor n's lines do not reach its file (`reason` says
// why), or reach it again (`reason` empty).
void ShowWriteFailure(int n, const std::string& reason);
// Sensor n's failure lamps (block and overview), on while a connection failure, a missing
// answer, a write failure or dropped values are shown; the overview's "OK" while the sensor
// is in use and its lamps are out.
void ShowSensorLamps(int n);
// The last value shown is no longer the surface's (the sensor is disconnected).
void ShowValueOutdated(int n);
// The block after its statistics were reset: zeros, no capability, no breach, an empty chart.
void ShowStatisticsCleared(int n);
// The chart's history as it stands (cleared at a run's start).
void ShowChartHistory(int n);
// What the configuration makes of sensor n's block and overview row: the fields shown while
// the sensor is in use (rec[n].inUse), its connection, its name, its set value and tolerance
// (rec[n]) and whether they are typed there or fixed, and whether its statistics may be reset.
void ShowSensorInUse(int n);
// A TCP sensor's connection reads "address:port": two sensors on one host are told apart.
void ShowSensorConnection(int n, bool serial, unsigned comPort, const std::string& address, const std::string& port);
void ShowSensorName(int n, const std::string& name);
void ShowSetValue(int n);
void ShowTolerance(int n);
void ShowLimitsFixed(int n, bool setValueFixed, bool toleranceFixed);
void ShowResetAllowed(int n, bool allowed);
// The tool tip of sensor n's name, in its block and in the overview.
void ShowSensorToolTip(int n, const std::string& text);

}  // namespace vemo
