// State of the recording run: its configuration, copied from the configuration panels at
// every start, the loop flags, and each monitored sensor's histories and file.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/gf_window.h"
#include "monitor/live_rules.h"

namespace vemo {

constexpr int kHistory = GfWindow::kCapacity;  // values kept per sensor for statistics and chart

extern std::uint16_t recordMode;      // 0 counted interval, 1 interval until stopped, 2 triggered
extern std::uint16_t recordInterval;  // seconds
extern std::uint16_t recordValues;    // cycles in mode 0
extern std::int16_t recordPoll;       // 1 while the polling loop is to go on
extern std::int16_t recordPause;      // 1 while paused
extern std::uint16_t anzRecValues;    // cycles completed in mode 0
extern double recstart;               // start of the current interval cycle
extern int dataReceived;
extern int reconnectLostSensors;      // 1: a lost sensor is connected again and rejoins

// Dimmed states of File, Configure, Tools, Password and Print saved at the run start.
extern int menuBarFileCtrlAttrDimmedOld, menuBarConfigurationCtrlAttrDimmedOld,
    menuBarToolsCtrlAttrDimmedOld, menuBarPasswordCtrlAttrDimmedOld, menuBarPrintCtrlAttrDimmedOld;

// Columns of the data files, read at every run start.
extern int saveCH_REF, saveCH_DIR, saveCH_DIF, saveNORM, saveINT, saveGF, savePP, saveVECTOR,
    saveTEMP;

// Control-chart rules watched on every sensor's values (monitor/control_chart.h), read at
// every run start.
extern unsigned watchedRules;

// Product parameters of the current run, 1 to 10 (index 0 unused).
extern std::string prodParaBuf[11];

// The evaluation of a sensor's latest value, as its block shows it.
struct ValueEvaluation {
  double setValue = 0, tolerance = 0, upper = 0, lower = 0;
  double mean = 0, stdDev = 0, badPercent = 0;
  bool inTolerance = true;
  double cp = 0, cpk = 0;  // capability over the same values (monitor/capability.h); NaN when undefined
  int rule = 0;                  // control-chart rule broken by the latest values, 0 when none
  std::int64_t ruleSinceMs = 0;  // wall clock of the value that began that breach
};

// One monitored sensor's part of the run, indexed by sensor number 1 to 8.
struct SensorRecord {
  GfWindow window;     // GF history with each value's limits, and its statistics
  LiveRules rules;     // the control chart over the same values
  double anzData = 0;  // values held, 0 to 1000
  // Set value and tolerance as the block shows them, read when the operator changes them
  // and at display rate rather than for every value.
  double setValue = 0, tolerance = 0;
  std::string sensorName;
  std::string recordFileName;
  std::string statusText;  // what the status line shows while all is well
  std::string deviceVersion;  // the version text the sensor gave at the run's start
  long fileBytes = 0;  // the data file's length up to its last whole line
  long linesWritten = 0;
  long linesFailed = 0;
  long framesDropped = 0;  // whole answers the link had no room for
  bool failureShown = false;
  bool dropShown = false;
  bool writeFailureShown = false;
  ValueEvaluation evaluation;

  // The sensor's link during the run: it may be lost and come back.
  enum class LinkState { Out, Up, Lost, Checking };
  LinkState linkState = LinkState::Out;  // Out: not (or no longer) in this run
  double lostSince = 0;   // Timer() when the link was lost
  long losses = 0;        // links lost in this run
  long returns = 0;       // sensors that came back in this run
  long ticksMissed = 0;   // interval ticks at which no answer had come
};
extern SensorRecord rec[9];

}  // namespace vemo
