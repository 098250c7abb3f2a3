/*
 * Evaluates each value of a sensor and keeps the results in that sensor's record. A sample passes
 * through the sensor's window and its rule watcher, is plotted with its limits, and fills the
 * evaluation before the display is called. The limits come from the block's controls and are kept
 * in the record between readings. InitDataRecVariables has to run before the first sample of a
 * run, since it empties the histories and reads the limits, the column switches and the watched
 * rules.
 */
#include "monitor/evaluation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "monitor/capability.h"
#include "monitor/record_state.h"
#include "monitor/rule_status.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// The chart has room for one point more than it keeps, as it always had: the newest value
// at the right edge, the place left of the oldest one empty.
void ClearChart(int n) {
  // Each point of the chart has three traces, so kHistory points take 3 * kHistory numbers. The
  // zeros are built once and shared by the sensors.
  static const std::vector<double> zeros(3 * kHistory, 0.0);
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.chart, ATTR_POINTS_PER_SCREEN, kHistory + 1);
  SetCtrlAttribute(b.panel, b.chart, ATTR_POINTS_KEPT, kHistory);
  SetStripChartRepaintInterval(b.panel, b.chart, kDisplayFrameSeconds);
  ClearStripChart(b.panel, b.chart);
  PlotStripChart(b.panel, b.chart, zeros.data(), int(zeros.size()));  // the cleared history
}

// Window, rules, count and chart are emptied together, because they describe the same values.
// Clearing one alone would leave a count or a running pattern that the chart no longer shows.
void ClearHistory(int n) {
  rec[n].window.Clear();
  rec[n].rules.Clear();
  rec[n].anzData = 0;
  ClearChart(n);
}
}  // namespace

void ReadSensorLimits(int n) {
  const SensorBlockControls b = BlockOf(n);
  GetCtrlVal(b.panel, b.setValue, &rec[n].setValue);
  GetCtrlVal(b.panel, b.tolerance, &rec[n].tolerance);
}

void SetDataSensor(int n, const Sample& s) {
  SensorRecord& r = rec[n];
  // Between frames the limits come from the last reading: the operator's changes arrive
  // through CBF_LimitsSens, anything else by the next frame.
  if (!SensorDisplayFrameDue()) ReadSensorLimits(n);
  const double upper = r.setValue + r.tolerance;
  // The lower limit does not go below 0: set value 10 with tolerance 15 gives 0 instead of -5,
  // while the upper limit is 25.
  const double lower = std::max(0.0, r.setValue - r.tolerance);
  // The window takes the value before the rules do, since the rules are judged with the window.
  // Mean, deviation and percentage further down also include this value.
  r.window.Add(s.gf, upper, lower);
  r.rules.Add(s.gf, r.window, watchedRules, s.timeMs);
  r.anzData = r.window.Count();

  const SensorBlockControls b = BlockOf(n);
  // Value, upper and lower limit, one number per trace, in the same order for each point.
  const double point[] = {s.gf, upper, lower};
  PlotStripChart(b.panel, b.chart, point, 3);

  ValueEvaluation& e = r.evaluation;
  e.setValue = r.setValue;
  e.tolerance = r.tolerance;
  e.upper = upper;
  e.lower = lower;
  e.mean = r.window.Mean();
  e.stdDev = r.window.StdDev();
  e.badPercent = r.window.PercentOut();
  // A value exactly on a limit counts as in tolerance: with limits 0 and 25, 25 is still good.
  e.inTolerance = lower <= s.gf && s.gf <= upper;
  // The capability is worked out with the limits as judged, so a lower limit raised to 0 enters it
  // as 0.
  const Capability c = ComputeCapability(e.mean, e.stdDev, e.lower, e.upper);
  e.cp = c.cp;
  e.cpk = c.cpk;
  e.rule = r.rules.Rule();
  e.ruleSinceMs = r.rules.SinceMs();
  ShowSensorValue(n, s);
}

namespace {
void ResetStatistics(const CallbackArgs& a) {
  const int panel = a.panel, control = a.control;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    // Control numbers are unique only within their panel, so panel and control must both match.
    if (b.panel != panel || b.reset != control) continue;
    DropSensorDisplay(n);  // a value still waiting for the screen belongs to the old statistics
    ClearHistory(n);
    // The figures are set here directly, as no new sample may come to overwrite them while the
    // sensor is stopped.
    for (int c : {b.gf, b.pp, b.mean, b.stdDev, b.badPercent}) SetCtrlVal(b.panel, c, 0.0);
    SetCtrlVal(mainpanel, b.mainGf, 0.0);
    SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(b.panel, b.mean, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(b.panel, b.chart, ATTR_PLOT_BGCOLOR, VAL_LT_GRAY);
    // The two calls below get only the sensor number, so the record must be emptied before them.
    rec[n].evaluation = ValueEvaluation{};
    ShowCapability(n);  // no values, no capability
    ShowRuleBreach(n);
  }
}

void LimitsTyped(const CallbackArgs& a) {
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    // Both limits are read again whichever of the two was changed. The shown evaluation is not
    // recomputed here; the next sample uses the new limits.
    if (b.panel == a.panel && (b.setValue == a.control || b.tolerance == a.control)) ReadSensorLimits(n);
  }
}

// Each sensor's block names its own callbacks; the sensor is found from the control.
const CallbackRow kRows[] = {
    {"CBF_ButtonResetSens1", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens2", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens3", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens4", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens5", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens6", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens7", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens8", EVENT_COMMIT, ResetStatistics},
    {"CBF_LimitsSens1", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens2", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens3", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens4", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens5", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens6", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens7", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens8", EVENT_COMMIT, LimitsTyped},
};
}  // namespace

CallbackTable EvaluationCallbackTable() { return {"evaluation", kRows, {}}; }

void InitDataRecVariables() {
  FlushSensorDisplays();  // the last run's values stay on the panels until new ones come
  // The loop starts at 1: slot 0 is the link for trying a connection set and has no part in a run.
  for (int n = 1; n <= kSensors; ++n) {
    ClearHistory(n);
    ReadSensorLimits(n);
    links[n].answers().resetCounts();
    rec[n].framesDropped = 0;
    rec[n].dropShown = false;
  }
  // Each flag decides a column of the data line, which DataLine writes when the flag is 1. A flag
  // changed in the middle of a run would shift the columns of the lines that follow. A new column
  // needs its flag and its control paired here.
  const struct {
    int* flag;
    int control;
  } switches[] = {{&saveCH_REF, RECORDCONFPANEL_SAVE_CH_REF}, {&saveCH_DIR, RECORDCONFPANEL_SAVE_CH_DIR},
                  {&saveCH_DIF, RECORDCONFPANEL_SAVE_CH_DIF}, {&saveNORM, RECORDCONFPANEL_SAVE_NORM},
                  {&saveINT, RECORDCONFPANEL_SAVE_INT},       {&saveGF, RECORDCONFPANEL_SAVE_GF},
                  {&savePP, RECORDCONFPANEL_SAVE_PP},         {&saveVECTOR, RECORDCONFPANEL_SAVE_VECTOR},
                  {&saveTEMP, RECORDCONFPANEL_SAVE_TEMP}};
  for (const auto& s : switches) GetCtrlVal(recordconfpanel, s.control, s.flag);
  // This mask goes with each sample to the rule watcher, so rules chosen later count once it is
  // read again.
  watchedRules = ReadWatchedRules();
}

}  // namespace vemo
