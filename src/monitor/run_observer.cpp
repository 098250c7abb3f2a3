#include "monitor/run_observer.h"

namespace vemo {

namespace {
const RunObserver* g_observer = nullptr;
}

void SetRunObserver(const RunObserver* observer) { g_observer = observer; }

void NotifyValueRecorded(int n, const Sample& s, bool lineWritten) {
  if (g_observer && g_observer->valueRecorded) g_observer->valueRecorded(n, s, lineWritten);
}

void NotifyRunState(RunState state) {
  if (g_observer && g_observer->runStateChanged) g_observer->runStateChanged(state);
}

}  // namespace vemo
