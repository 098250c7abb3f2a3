#include "monitor/sensor_display.h"

#include <cstdint>

#include "monitor/sensor_controls.h"
#include "monitor/sensor_view.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

namespace vemo {

namespace {

struct Waiting {
  bool overview = false;  // a value not shown yet in the overview (covered when the last frame came)
  bool block = false;     // ... or in the block (hidden when the last frame came)
  SensorValue latest;
};
Waiting g_waiting[kSensors + 1];
bool g_frameDue = false;
// A flush shows the frame early; the timer of the frame it replaced then finds another
// generation and does nothing.
std::uintptr_t g_generation = 0;
// With Timer() at zero or above, the first value is at least one second past this and is shown at
// once.
double g_lastFrame = -1;

void Show(int n, bool hiddenToo) {
  Waiting& w = g_waiting[n];
  if (!w.overview && !w.block) return;
  const bool block = w.block && (hiddenToo || IsPanelVisible(BlockOf(n).panel));
  const bool overview = w.overview && (hiddenToo || OverviewOnScreen());
  ShowSensorValue(n, w.latest, block, overview);
  if (block) w.block = false;
  if (overview) w.overview = false;
}

void ShowFrame(bool hiddenToo) {
  g_frameDue = false;
  ++g_generation;
  g_lastFrame = Timer();
  for (int n = 1; n <= kSensors; ++n) Show(n, hiddenToo);
}

void OnFrameTimer(void* generation) {
  if (g_frameDue && reinterpret_cast<std::uintptr_t>(generation) == g_generation) ShowFrame(false);
}
}  // namespace

void ShowLatestValue(int n, const SensorValue& v) {
  Waiting& w = g_waiting[n];
  w.latest = v;
  w.overview = w.block = true;
  if (g_frameDue) return;
  const double since = Timer() - g_lastFrame;
  if (since >= kDisplayFrameSeconds) {
    ShowFrame(false);
    return;
  }
  g_frameDue = true;
  PostDelayedCall(OnFrameTimer, reinterpret_cast<void*>(g_generation), kDisplayFrameSeconds - since);
}

void SensorDisplay::RunChanged(RunState state, const RunConfig&) {
  // The run's last values are on the panels before anyone hears that it has stopped.
  if (state == RunState::Stopped) FlushSensorDisplays();
}

void SensorDisplay::Values(int n, std::span<SensorValue> values) { ShowLatestValue(n, values.back()); }

SensorDisplay& RecordingDisplay() {
  static SensorDisplay* display = new SensorDisplay;  // reached until the process ends
  return *display;
}

void FlushSensorDisplays() {
  for (int n = 1; n <= kSensors; ++n)
    if (g_waiting[n].overview || g_waiting[n].block) {
      ShowFrame(true);
      return;
    }
}

void RefreshSensorDisplays() { ShowFrame(false); }

void FlushSensorDisplay(int n) { Show(n, true); }

void DropSensorDisplay(int n) { g_waiting[n].overview = g_waiting[n].block = false; }

}  // namespace vemo
