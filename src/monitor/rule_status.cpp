/*
 * Turns a broken rule's number and start time into display text, and gathers the ticked rule boxes
 * of the configuration panel into one bit set.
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

std::string RuleStatusText(int rule, std::int64_t sinceMs) {
  if (rule == 0) return "";
  return "Rule " + std::to_string(rule) + " since " + LocalStampOf(sinceMs).time;
}

unsigned ReadWatchedRules() {
  unsigned rules = 0;
  for (int rule = 1; rule <= kRules; ++rule) {
    int on = 0;
    // The control's name ends in the rule's number, so rule 3 is read from RECORDCONFPANEL_RULE3.
    GetCtrlVal(recordconfpanel, CtrlIdOf(("RECORDCONFPANEL_RULE" + std::to_string(rule)).c_str()), &on);
    if (on) rules |= RuleBit(rule);
  }
  return rules;
}

}  // namespace vemo
