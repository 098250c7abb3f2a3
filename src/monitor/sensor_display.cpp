/*
 * Holds the latest value of each sensor until a frame writes the waiting ones to the panels.
 * ShowSensorValue stores a value and either draws a frame at once or schedules one for the rest of
 * the interval; values arriving meanwhile overwrite the stored one. Statistics are not stored with
 * the value but read from rec when it is drawn. A flush draws early and makes the pending timer
 * void.
 */
#include "monitor/sensor_display.h"

#include <cstdint>

#include "monitor/capability.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/rule_status.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {

struct Waiting {
  bool due = false;
  int panel = 0;  // the block's panel when the value came: reloaded panels get nothing
  double gf = 0, pp = 0;
  int vec = 0;
};
Waiting g_waiting[kSensors + 1];
bool g_frameDue = false;
// A flush shows the frame early; the timer of the frame it replaced then finds another
// generation and does nothing.
std::uintptr_t g_generation = 0;
// With Timer() at zero or above, the first value is at least one second past this and is shown at
// once.
double g_lastFrame = -1;

void Show(int n) {
  Waiting& w = g_waiting[n];
  if (!w.due) return;
  // Cleared before the panel check, so a value meant for a replaced panel is dropped and not tried
  // again.
  w.due = false;
  const SensorBlockControls b = BlockOf(n);
  if (b.panel != w.panel) return;
  const ValueEvaluation& e = rec[n].evaluation;
  SetCtrlVal(b.panel, b.gf, w.gf);
  SetCtrlVal(mainpanel, b.mainGf, w.gf);
  SetCtrlVal(b.panel, b.pp, w.pp);
  SetCtrlVal(mainpanel, b.mainVector, w.vec);
  SetCtrlVal(b.panel, b.mean, e.mean);
  SetCtrlVal(b.panel, b.badPercent, e.badPercent);
  SetCtrlVal(b.panel, b.stdDev, e.stdDev);
  const int gfColour = e.inTolerance ? VAL_GREEN : VAL_RED;
  SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, gfColour);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, gfColour);
  // The limits themselves count as good.
  const bool meanGood = e.lower <= e.mean && e.mean <= e.upper;
  SetCtrlAttribute(b.panel, b.mean, ATTR_TEXT_BGCOLOR, meanGood ? VAL_GREEN : VAL_RED);
  SetCtrlAttribute(b.panel, b.chart, ATTR_PLOT_BGCOLOR, meanGood ? VAL_LT_GRAY : VAL_RED);
  ShowCapability(n);
  ShowRuleBreach(n);
  double min = 0, max = 0;
  rec[n].window.Range(&min, &max);
  // Leaves two units free at each end: values from 10 to 14 give an axis from 8 to 16.
  SetAxisScalingMode(b.panel, b.chart, VAL_LEFT_YAXIS, VAL_MANUAL, min - 2, max + 2);
}

void ShowFrame() {
  g_frameDue = false;
  ++g_generation;
  g_lastFrame = Timer();
  for (int n = 1; n <= kSensors; ++n) {
    Show(n);
    ReadSensorLimits(n);  // what the configuration may have written meanwhile
  }
}

void OnFrameTimer(void* generation) {
  if (g_frameDue && reinterpret_cast<std::uintptr_t>(generation) == g_generation) ShowFrame();
}
}  // namespace

void ShowSensorValue(int n, const Sample& s) {
  g_waiting[n] = {true, BlockOf(n).panel, s.gf, s.pp, int(s.vec)};
  // The scheduled frame will pick up the value just stored; a second timer would be needless.
  if (g_frameDue) return;
  const double since = Timer() - g_lastFrame;
  if (since >= kDisplayFrameSeconds) {
    ShowFrame();
    return;
  }
  g_frameDue = true;
  // With the last frame 0.03 s ago, the call is due in 0.07 s.
  PostDelayedCall(OnFrameTimer, reinterpret_cast<void*>(g_generation), kDisplayFrameSeconds - since);
}

bool SensorDisplayFrameDue() { return g_frameDue; }

void FlushSensorDisplays() {
  // One waiting sensor is enough, as ShowFrame draws them all.
  for (int n = 1; n <= kSensors; ++n)
    if (g_waiting[n].due) {
      ShowFrame();
      return;
    }
}

// Leaves a scheduled frame in place; it then finds nothing due for this sensor unless a new value
// has come.
void FlushSensorDisplay(int n) { Show(n); }

void DropSensorDisplay(int n) { g_waiting[n].due = false; }

}  // namespace vemo
