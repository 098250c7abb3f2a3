#include "monitor/run_observer.h"

#include "monitor/sensor_display.h"

namespace vemo {

namespace {
const RunObserver* g_observer = nullptr;
}

void SetRunObserver(const RunObserver* observer) { g_observer = observer; }

void NotifyValueRecorded(int n, const Sample& s, bool lineWritten) {
  if (g_observer && g_observer->valueRecorded) g_observer->valueRecorded(n, s, lineWritten);
}

void NotifyRunState(RunState state) {
  // The run's last values are on the panels before anyone hears that it has stopped.
  if (state == RunState::Stopped) FlushSensorDisplays();
  if (g_observer && g_observer->runStateChanged) g_observer->runStateChanged(state);
}

}  // namespace vemo
