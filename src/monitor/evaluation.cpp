/*
 * Passes each value through statistics, rule watching, data files and display, all working on the
 * shared per-sensor records in rec. A run does this through its consumer list, while EvaluateValue
 * calls the same statistics and rule objects directly, so both paths continue the same histories.
 * InstallMonitorConsumers fills that list, and InitDataRecVariables must run before a run's first
 * value. The operator's callbacks change the same records between values.
 */
#include "monitor/evaluation.h"

#include "monitor/data_files.h"
#include "monitor/record_state.h"
#include "monitor/rule_status.h"
#include "monitor/rule_watch.h"
#include "monitor/run_consumer.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "monitor/sensor_view.h"
#include "monitor/value_statistics.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"

namespace vemo {

namespace {
// Reached until the process ends, as the run's list is.
ValueStatistics& Statistics() {
  static ValueStatistics* statistics = new ValueStatistics(rec);
  return *statistics;
}
// One instance serves the run's list and EvaluateValue, so the rule set given to Watch at a run's
// start holds for both.
RuleWatch& Rules() {
  static RuleWatch* rules = new RuleWatch(rec);
  return *rules;
}

// Leaves rec[n].evaluation alone: a reset clears that itself, a run's start keeps it. The chart is
// shown last, once the histories are empty.
void ClearHistory(int n) {
  rec[n].window.Clear();
  rec[n].rules.Clear();
  rec[n].anzData = 0;
  ShowChartHistory(n);
}
}  // namespace

void InstallMonitorConsumers() {
  RunConsumers& consumers = RecordingConsumers();
  consumers.Add(&Statistics());
  consumers.Add(&Rules());
  // Ahead of the display, because the file writer sets lineWritten in the values it is handed.
  consumers.Add(&RecordingFiles());
  consumers.Add(&RecordingDisplay());
}

void ReadSensorLimits(int n) {
  const SensorBlockControls b = BlockOf(n);
  GetCtrlVal(b.panel, b.setValue, &rec[n].setValue);
  GetCtrlVal(b.panel, b.tolerance, &rec[n].tolerance);
}

void EvaluateValue(int n, const Sample& s) {
  SensorValue v;
  v.sample = s;
  // The span covers the local v, so it is valid only during the call.
  Statistics().Values(n, {&v, 1});
  Rules().Values(n, {&v, 1});
  ShowLatestValue(n, v);
}

namespace {
void ResetStatistics(const CallbackArgs& a) {
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    // Control numbers are unique only within a panel, so panel and control must both match.
    if (b.panel != a.panel || b.reset != a.control) continue;
    DropSensorDisplay(n);  // a value still waiting for the screen belongs to the old statistics
    ClearHistory(n);
    rec[n].evaluation = ValueEvaluation{};
    ShowStatisticsCleared(n);  // no values, no capability, no breach
  }
}

void LimitsTyped(const CallbackArgs& a) {
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    if (b.panel == a.panel && (b.setValue == a.control || b.tolerance == a.control)) ReadSensorLimits(n);
  }
}

// Each sensor's block names its own callbacks; the sensor is found from the control.
const CallbackRow kRows[] = {
    {"CBF_ButtonResetSens1", EVENT_COMMIT, ResetStatistics}, {"CBF_ButtonResetSens2", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens3", EVENT_COMMIT, ResetStatistics}, {"CBF_ButtonResetSens4", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens5", EVENT_COMMIT, ResetStatistics}, {"CBF_ButtonResetSens6", EVENT_COMMIT, ResetStatistics},
    {"CBF_ButtonResetSens7", EVENT_COMMIT, ResetStatistics}, {"CBF_ButtonResetSens8", EVENT_COMMIT, ResetStatistics},
    {"CBF_LimitsSens1", EVENT_COMMIT, LimitsTyped},          {"CBF_LimitsSens2", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens3", EVENT_COMMIT, LimitsTyped},          {"CBF_LimitsSens4", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens5", EVENT_COMMIT, LimitsTyped},          {"CBF_LimitsSens6", EVENT_COMMIT, LimitsTyped},
    {"CBF_LimitsSens7", EVENT_COMMIT, LimitsTyped},          {"CBF_LimitsSens8", EVENT_COMMIT, LimitsTyped},
};
}  // namespace

CallbackTable EvaluationCallbackTable() { return {"evaluation", kRows, {}}; }

void InitDataRecVariables() {
  // Flushed before the histories are cleared, whereas a reset drops the waiting values instead.
  FlushSensorDisplays();  // the last run's values stay on the panels until new ones come
  Rules().Watch(ReadWatchedRules());
  // Covers every sensor, whether or not it takes part in the run.
  for (int n = 1; n <= kSensors; ++n) {
    ClearHistory(n);
    ReadSensorLimits(n);
    links[n].answers().resetCounts();
    rec[n].framesDropped = 0;
    rec[n].dropShown = false;
  }
}

}  // namespace vemo
