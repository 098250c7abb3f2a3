/*
 * Writes a sensor's value, statistics, capability, rule breach, status and lamps to its block on
 * the detail panel and its row on the main panel. Values, texts and colours that change with each
 * measurement pass through small helpers that compare them with a per-sensor record of what was
 * last written and skip the control when nothing differs. Status, lamps, names and settings are
 * written directly at each call. The chart and several of the simpler functions read the shared
 * sensor record rec[n], so it must be up to date before they are called.
 */
#include "monitor/sensor_view.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "monitor/capability.h"
#include "monitor/rule_status.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_state.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

const char* const kWriteFailureText = "Can not write to output file.";

namespace {
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr int kAmber = 0xFFBF00;  // a background, as the green and red of the values
constexpr int kDarkRed = 0xC80000, kDarkAmber = 0xB05A00, kDarkGreen = 0x008000;  // texts on the window

// What the view has written, so that what is shown already is not written again. A panel
// loaded anew (another handle) starts from nothing.
struct Shown {
  int panel = 0;
  double gf = kUnknown, pp = kUnknown, mean = kUnknown, stdDev = kUnknown, badPercent = kUnknown;
  double mainGf = kUnknown, mainVector = kUnknown;
  // Colours are 0xRRGGBB numbers, so -1 equals none of them and the first call writes; NaN does
  // the same for the numbers.
  int gfColour = -1, mainGfColour = -1, meanColour = -1, plotColour = -1;
  double yMin = kUnknown, yMax = kUnknown;
  std::string capability, mainCapability;
  int capabilityColour = -1, mainCapabilityColour = -1;
  int state = -1;
  int rule = -1, mainRule = -1;
  std::int64_t ruleSince = 0, mainRuleSince = 0;
};
Shown g_shown[kSensors + 1];

Shown& ShownOf(int n, int panel) {
  Shown& s = g_shown[n];
  // The detail panel's handle decides for the overview's fields as well: they are forgotten
  // together with the block's and written again at the next value.
  if (s.panel != panel) {
    s = Shown{};
    s.panel = panel;
  }
  return s;
}

// Writes a number only when it differs from what is shown (NaN never equals: written).
void Number(int panel, int control, double& shown, double value) {
  if (shown == value) return;
  shown = value;
  SetCtrlVal(panel, control, value);
}
// The attribute is not remembered, so each `shown` must belong to one control and one attribute.
// Sharing it between two would suppress writes that are needed.
void Colour(int panel, int control, int attribute, int& shown, int colour) {
  if (shown == colour) return;
  shown = colour;
  SetCtrlAttribute(panel, control, attribute, colour);
}

// Cp and Cpk on the colour of their grade, in the block and the overview.
int GradeColour(CapabilityGrade g) {
  switch (g) {
    case CapabilityGrade::Poor: return VAL_RED;
    case CapabilityGrade::Marginal: return kAmber;
    case CapabilityGrade::Capable: return VAL_GREEN;
    case CapabilityGrade::Unknown: break;
  }
  return VAL_TRANSPARENT;
}

// A fresh record holds an empty text, so an empty first text counts as shown already and is not
// written.
void Text(int panel, int control, std::string& shown, const char* text) {
  if (shown == text) return;
  shown = text;
  SetCtrlVal(panel, control, shown);
}

// The grade, and so the colour, is the same in both places, but the texts differ: the overview and
// the block each use their own formatter and their own remembered text.
void ShowCapability(const SensorBlockControls& b, Shown& s, const ValueEvaluation& e, bool overview, bool block) {
  char text[64];
  const int colour = GradeColour(GradeOf({e.cp, e.cpk}));
  if (overview) {
    CapabilityText({e.cp, e.cpk}, text, sizeof text, PanelDecimalPoint());
    Text(mainpanel, b.mainCapability, s.mainCapability, text);
    Colour(mainpanel, b.mainCapability, ATTR_TEXT_BGCOLOR, s.mainCapabilityColour, colour);
  }
  if (block) {
    CapabilityValuesText({e.cp, e.cpk}, text, sizeof text, PanelDecimalPoint());
    Text(b.panel, b.capability, s.capability, text);
    Colour(b.panel, b.capability, ATTR_TEXT_BGCOLOR, s.capabilityColour, colour);
  }
}

int StateColour(SensorState state) {
  switch (state) {
    case SensorState::OutOfTolerance:
    // Both kinds of breach share one colour; only the text tells them apart.
    case SensorState::RuleBreach: return kDarkRed;
    case SensorState::LowCapability: return kDarkAmber;
    case SensorState::Ok: break;
  }
  return kDarkGreen;
}

// The overview's State, where no failure lamp takes its place.
void ShowState(const SensorBlockControls& b, Shown& s, SensorState state) {
  if (s.state == int(state)) return;
  s.state = int(state);
  SetCtrlVal(mainpanel, b.mainState, StateText(state));
  SetCtrlAttribute(mainpanel, b.mainState, ATTR_TEXT_COLOR, StateColour(state));
}

void ShowRule(const SensorBlockControls& b, Shown& s, const ValueEvaluation& e, bool overview, bool block) {
  // The start time is compared as well as the number: if rule 2 ends and is broken again between
  // two displayed values, the number is still 2 but the time shown must change. Overview and block
  // are remembered separately, since either can be written without the other.
  if (overview && (s.mainRule != e.rule || s.mainRuleSince != e.ruleSinceMs)) {
    s.mainRule = e.rule;
    s.mainRuleSince = e.ruleSinceMs;
    SetCtrlVal(mainpanel, b.mainRule, RuleStatusText(e.rule, e.ruleSinceMs));
  }
  if (!block || (s.rule == e.rule && s.ruleSince == e.ruleSinceMs)) return;
  s.rule = e.rule;
  s.ruleSince = e.ruleSinceMs;
  const std::string text = RuleStatusText(e.rule, e.ruleSinceMs);
  SetCtrlVal(b.panel, b.rule, e.rule == 0 ? text : text + " \u2013 " + RuleText(e.rule));
}

// The chart shows the window: value, upper and lower limit of each value stored, at the
// value's own time (seconds before the newest); a window not full yet spans the chart as
// far as it goes, and what was never measured is not drawn.
void ShowChart(int n, const SensorBlockControls& b) {
  // Allocated once for a full window and reused at each redraw; the window's count must therefore
  // never exceed kHistory.
  static std::vector<double> points(3 * kHistory), times(kHistory);
  const GfWindow& w = rec[n].window;
  const int count = w.Count();
  // An empty window has no newest entry, and asking for entry -1 must be avoided.
  const std::int64_t newest = count > 0 ? w.At(count - 1).timeMs : 0;
  for (int i = 0; i < count; ++i) {
    const GfWindow::Entry& e = w.At(i);
    double* p = &points[3 * i];
    p[0] = e.gf, p[1] = e.upper, p[2] = e.lower;
    // The newest value lies at 0 and older ones are negative: one measured 2500 ms earlier gets
    // -2.5.
    times[i] = double(e.timeMs - newest) / 1000;
  }
  // The length counts numbers, not points: 10 values pass 30 numbers but 10 times.
  SetStripChartPoints(b.panel, b.chart, points.data(), 3 * count, times.data());
}

void ShowYRange(int n, const SensorBlockControls& b, Shown& s) {
  if (rec[n].window.Count() == 0) return;  // nothing to scale to: the last range stays
  double min = 0, max = 0;
  rec[n].window.Range(&min, &max);
  // The axis reaches 2 beyond the range on either side, so a range of 48 to 61 gives 46 to 63, and
  // a range of 50 to 50 still gets a height of 4. Exact comparison works because the same sum is
  // formed each time.
  if (s.yMin == min - 2 && s.yMax == max + 2) return;
  s.yMin = min - 2;
  s.yMax = max + 2;
  SetAxisScalingMode(b.panel, b.chart, VAL_LEFT_YAXIS, VAL_MANUAL, s.yMin, s.yMax);
}
}  // namespace

// The overview counts as visible when neither detail panel is; the main panel itself is not asked.
bool OverviewOnScreen() { return !IsPanelVisible(sens1234panel) && !IsPanelVisible(sens5678panel); }

// The numbers come from `v`, but the chart comes from rec[n].window, so values that were never
// displayed as numbers still appear as points while the window holds them.
void ShowSensorValue(int n, const SensorValue& v, bool block, bool overview) {
  const SensorBlockControls b = BlockOf(n);
  Shown& s = ShownOf(n, b.panel);
  const ValueEvaluation& e = v.evaluation;
  const int gfColour = e.inTolerance ? VAL_GREEN : VAL_RED;
  if (overview) {
    Number(mainpanel, b.mainGf, s.mainGf, v.sample.gf);
    Number(mainpanel, b.mainVector, s.mainVector, v.sample.vec);
    Colour(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, s.mainGfColour, gfColour);
    ShowState(b, s, StateOf(e));
  }
  ShowCapability(b, s, e, overview, block);
  ShowRule(b, s, e, overview, block);
  // What follows belongs to the block alone; returning here spares a hidden block the chart's
  // redraw.
  if (!block) return;
  Number(b.panel, b.gf, s.gf, v.sample.gf);
  Number(b.panel, b.pp, s.pp, v.sample.pp);
  Number(b.panel, b.mean, s.mean, e.mean);
  Number(b.panel, b.badPercent, s.badPercent, e.badPercent);
  Number(b.panel, b.stdDev, s.stdDev, e.stdDev);
  Colour(b.panel, b.gf, ATTR_TEXT_BGCOLOR, s.gfColour, gfColour);
  // The limits themselves count as good, in agreement with StateOf. This colours the mean and the
  // chart's background, while the gloss field follows the single value: one bad value can turn
  // that field red and leave the chart gray.
  const bool meanGood = e.lower <= e.mean && e.mean <= e.upper;
  Colour(b.panel, b.mean, ATTR_TEXT_BGCOLOR, s.meanColour, meanGood ? VAL_GREEN : VAL_RED);
  Colour(b.panel, b.chart, ATTR_PLOT_BGCOLOR, s.plotColour, meanGood ? VAL_LT_GRAY : VAL_RED);
  ShowYRange(n, b, s);
  ShowChart(n, b);
}

void ShowSensorStatus(int n, const std::string& text) {
  SensorRecord& r = rec[n];
  // Kept even while the write failure covers it, so that ShowWriteFailure can bring back the
  // latest status once the failure is over.
  r.statusText = text;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, r.writeFailureShown ? std::string(kWriteFailureText) : text);
}

// The caller sets or clears writeFailureShown first; this function only shows what the flag says.
// When it is cleared, the remembered status text returns.
void ShowWriteFailure(int n, const std::string& reason) {
  const SensorRecord& r = rec[n];
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, r.writeFailureShown ? kWriteFailureText : r.statusText);
  // The file and the reason (the status text itself shows whole in its tooltip otherwise).
  if (r.writeFailureShown) SetCtrlToolTip(b.panel, b.status, r.recordFileName + "\n" + reason);
  ShowSensorLamps(n);
}

void ShowSensorLamps(int n) {
  const SensorRecord& r = rec[n];
  // Three causes share one lamp, so clearing one of them puts it out only when the other two are
  // clear as well.
  const bool lamps = r.failureShown || r.writeFailureShown || r.dropShown;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.failure, ATTR_VISIBLE, lamps);
  SetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, lamps);
  // The state and the lamp are never visible together, and a sensor not in use has no state.
  SetCtrlAttribute(mainpanel, b.mainState, ATTR_VISIBLE, r.inUse && !lamps);
}

void ShowValueOutdated(int n) {
  const SensorBlockControls b = BlockOf(n);
  Shown& s = ShownOf(n, b.panel);
  // The gray goes through the remembered colour. Written directly, it would leave green on record,
  // and the next good value would be skipped and stay gray. The numbers themselves are left
  // standing.
  Colour(b.panel, b.gf, ATTR_TEXT_BGCOLOR, s.gfColour, VAL_LT_GRAY);
  Colour(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, s.mainGfColour, VAL_LT_GRAY);
}

// Puts the numbers and colours back to their starting look through the same remembered values, so
// the next measurement is compared with what is really on the panel. Of the chart only the
// background changes here; its points are left to ShowChart.
void ShowStatisticsCleared(int n) {
  const SensorBlockControls b = BlockOf(n);
  Shown& s = ShownOf(n, b.panel);
  for (auto [control, shown] :
       {std::pair{b.gf, &s.gf}, {b.pp, &s.pp}, {b.mean, &s.mean}, {b.stdDev, &s.stdDev}, {b.badPercent, &s.badPercent}})
    Number(b.panel, control, *shown, 0.0);
  Number(mainpanel, b.mainGf, s.mainGf, 0.0);  // the vector number stays
  Colour(b.panel, b.gf, ATTR_TEXT_BGCOLOR, s.gfColour, VAL_GREEN);
  Colour(b.panel, b.mean, ATTR_TEXT_BGCOLOR, s.meanColour, VAL_GREEN);
  Colour(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, s.mainGfColour, VAL_GREEN);
  Colour(b.panel, b.chart, ATTR_PLOT_BGCOLOR, s.plotColour, VAL_LT_GRAY);
  ValueEvaluation none;
  // The default of 0 would pass for a calculated capability; NaN marks it as undefined.
  none.cp = none.cpk = kUnknown;  // no values, no capability
  ShowCapability(b, s, none, true, true);
  // The default evaluation has rule 0, whose text is empty, so this clears both rule fields.
  ShowRule(b, s, none, true, true);
  ShowState(b, s, SensorState::Ok);
}

// Fits the chart to the window's size, then hands it the stored points again.
void ShowChartHistory(int n) {
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.chart, ATTR_POINTS_PER_SCREEN, kHistory + 1);
  SetCtrlAttribute(b.panel, b.chart, ATTR_POINTS_KEPT, kHistory);
  ShowChart(n, b);
}

void ShowSensorInUse(int n) {
  const SensorBlockControls b = BlockOf(n);
  const int visible = rec[n].inUse ? 1 : 0;
  // Shows the address and the COM port together; ShowSensorConnection has to follow to leave only
  // the one that the connection uses.
  for (int c : {b.chart, b.setValue, b.tolerance, b.reset, b.gf, b.pp, b.mean, b.stdDev, b.badPercent, b.capability,
                b.ipAddress, b.comPort, b.status})
    SetCtrlAttribute(b.panel, c, ATTR_VISIBLE, visible);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_VISIBLE, visible);
  SetCtrlAttribute(mainpanel, b.mainVector, ATTR_VISIBLE, visible);
  SetCtrlAttribute(mainpanel, b.mainCapability, ATTR_VISIBLE, visible);
  ShowSensorLamps(n);  // the failure lamps keep what they show
  // With no sensor in use the first screen says where to begin.
  SetCtrlAttribute(sens1234panel, SENS1234PANEL_FIRSTSTEPS, ATTR_VISIBLE, !AnySensorInUse());
}

void ShowSensorConnection(int n, bool serial, unsigned comPort, const std::string& address, const std::string& port) {
  const SensorBlockControls b = BlockOf(n);
  const bool inUse = rec[n].inUse;
  SetCtrlVal(b.panel, b.comPort, comPort);
  // Address and port are joined by a colon; with an empty port the address stands alone.
  SetCtrlVal(b.panel, b.ipAddress, port.empty() ? address : address + ":" + port);
  // At most one of the two is visible, and neither when the sensor is not in use, though both have
  // been written.
  SetCtrlAttribute(b.panel, b.comPort, ATTR_VISIBLE, inUse && serial);
  SetCtrlAttribute(b.panel, b.ipAddress, ATTR_VISIBLE, inUse && !serial);
}

void ShowSensorName(int n, const std::string& name) {
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.name, name);
  SetCtrlVal(mainpanel, b.mainName, name);
}

void ShowSetValue(int n) { SetCtrlVal(BlockOf(n).panel, BlockOf(n).setValue, rec[n].setValue); }

void ShowTolerance(int n) { SetCtrlVal(BlockOf(n).panel, BlockOf(n).tolerance, rec[n].tolerance); }

// A limit fixed by the configuration is shown, not typed, and its tool tip says where it is
// changed.
void ShowLimitsFixed(int n, bool setValueFixed, bool toleranceFixed) {
  const SensorBlockControls b = BlockOf(n);
  const char* const kFixedHere = " (fixed in Configure \u2192 Sensors)";
  for (auto [control, fixed, tip] : {std::tuple{b.setValue, setValueFixed, "Set value of the gloss factor"},
                                     {b.tolerance, toleranceFixed, "Allowed deviation from the set value"}}) {
    // An indicator takes no input from the operator, while a hot control does. The mode is set
    // both ways, so a limit that is no longer fixed can be typed again.
    SetCtrlAttribute(b.panel, control, ATTR_CTRL_MODE, fixed ? VAL_INDICATOR : VAL_HOT);
    SetCtrlToolTip(b.panel, control, fixed ? std::string(tip) + kFixedHere : std::string(tip));
  }
}

void ShowResetAllowed(int n, bool allowed) {
  const SensorBlockControls b = BlockOf(n);
  // Dimmed is the opposite of allowed, hence the reversed values.
  SetCtrlAttribute(b.panel, b.reset, ATTR_DIMMED, allowed ? 0 : 1);
}

void ShowSensorToolTip(int n, const std::string& text) {
  const SensorBlockControls b = BlockOf(n);
  SetCtrlToolTip(b.panel, b.name, text);
  SetCtrlToolTip(mainpanel, b.mainName, text);
}

}  // namespace vemo
