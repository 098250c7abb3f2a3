/*
 * Writes a sensor's control chart breach to two labels, one in its detail block and one on the
 * main panel, and reads which rules are ticked on the record mode panel. The label ids are looked
 * up by name once and kept in a table. A second table remembers what the labels of each sensor
 * last received, so an unchanged breach costs no control writes.
 */
#include "monitor/rule_status.h"

#include <array>

#include "monitor/control_chart.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
struct RuleLabels {
  int block, overview;
};

const RuleLabels& LabelsOf(int n) {
  static const auto table = [] {
    std::array<RuleLabels, kSensors + 1> t{};
    for (int k = 1; k <= kSensors; ++k) {
      const std::string nr = std::to_string(k);
      // Sensor 5 gets SENS5678PANEL_RULE5 and MAINPANEL_RULE5.
      t[k] = {CtrlIdOf(((k <= 4 ? "SENS1234PANEL_RULE" : "SENS5678PANEL_RULE") + nr).c_str()),
              CtrlIdOf(("MAINPANEL_RULE" + nr).c_str())};
    }
    return t;
  }();
  return table[n];
}

// What the labels show now; the panel handle, since a reloaded panel starts empty.
struct Shown {
  int panel = 0;
  // Differs from rule 0, so the first call writes even an empty text.
  int rule = -1;
  std::int64_t sinceMs = 0;
};
Shown g_shown[kSensors + 1];
}  // namespace

std::string RuleStatusText(int rule, std::int64_t sinceMs) {
  if (rule == 0) return "";
  return "Rule " + std::to_string(rule) + " since " + LocalStampOf(sinceMs).time;
}

void ShowRuleBreach(int n) {
  const ValueEvaluation& e = rec[n].evaluation;
  const int panel = BlockOf(n).panel;
  Shown& shown = g_shown[n];
  // The start time counts too: the same rule broken again later is written with its new time.
  if (shown.panel == panel && shown.rule == e.rule && shown.sinceMs == e.ruleSinceMs) return;
  shown = {panel, e.rule, e.ruleSinceMs};
  const std::string text = RuleStatusText(e.rule, e.ruleSinceMs);
  SetCtrlVal(mainpanel, LabelsOf(n).overview, text);
  SetCtrlVal(panel, LabelsOf(n).block, e.rule == 0 ? text : text + " \u2013 " + RuleText(e.rule));
}

unsigned ReadWatchedRules() {
  unsigned rules = 0;
  for (int rule = 1; rule <= kRules; ++rule) {
    int on = 0;
    GetCtrlVal(recordconfpanel, CtrlIdOf(("RECORDCONFPANEL_RULE" + std::to_string(rule)).c_str()), &on);
    if (on) rules |= RuleBit(rule);
  }
  return rules;
}

}  // namespace vemo
