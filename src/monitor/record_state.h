// The monitored sensors' part of the recording: each sensor's histories, limits, file and
// link state, the model the run's consumers fill and the panels show.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/gf_window.h"
#include "monitor/live_rules.h"
#include "monitor/sensor_value.h"

namespace vemo {

constexpr int kHistory = GfWindow::kCapacity;  // values kept per sensor for statistics and chart

// Dimmed states of File, Configure, Tools, Password and Print saved at the run start.
extern int menuBarFileCtrlAttrDimmedOld, menuBarConfigurationCtrlAttrDimmedOld, menuBarToolsCtrlAttrDimmedOld,
    menuBarPasswordCtrlAttrDimmedOld, menuBarPrintCtrlAttrDimmedOld;

// Product parameters of the current run, 1 to 10 (index 0 unused).
extern std::string prodParaBuf[11];

// One monitored sensor's part of the run, indexed by sensor number 1 to 8.
struct SensorRecord {
  GfWindow window;     // GF history with each value's limits, and its statistics
  LiveRules rules;     // the control chart over the same values
  double anzData = 0;  // values held, 0 to 1000
  // Set value and tolerance: read from the block when the operator commits a change and at
  // a run's start, written by the configuration when it sets them.
  double setValue = 0, tolerance = 0;
  bool inUse = false;  // ticked on the sensor configuration
  std::string sensorName;
  std::string recordFileName;
  std::string statusText;     // what the status line shows while all is well
  std::string deviceVersion;  // the version text the sensor gave at the run's start
  long fileBytes = 0;         // the data file's length up to its last whole line
  long linesWritten = 0;
  long linesFailed = 0;
  long framesDropped = 0;  // whole answers the link had no room for
  bool failureShown = false;
  bool dropShown = false;
  bool writeFailureShown = false;
  ValueEvaluation evaluation;   // of the latest value
  bool connectionLost = false;  // the last value shown is no longer the surface's

  // The sensor's link during the run: it may be lost and come back.
  // Out: not (or no longer) in this run; Up: asked for values; Lost: tried again; Checking:
  // back, its version asked; Returned: the right sensor is back and is asked from the next
  // interval on.
  enum class LinkState { Out, Up, Lost, Checking, Returned };
  LinkState linkState = LinkState::Out;
  double lostSince = 0;  // Timer() when the link was lost
  long losses = 0;       // links lost in this run
  long returns = 0;      // sensors that came back in this run
  long ticksMissed = 0;  // interval ticks at which no answer had come
};
extern SensorRecord rec[9];
// Whether any sensor is ticked for monitoring.
bool AnySensorInUse();

}  // namespace vemo
