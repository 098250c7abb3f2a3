// Lets a layer above the recording run follow it without the run knowing who listens:
// every evaluated value and every change of the run's state. One observer at a time.
#pragma once

#include "sensor/parameter_block.h"

namespace vemo {

enum class RunState { Started, Paused, Continued, Stopped };

struct RunObserver {
  // Sensor n's value has been evaluated (rec[n].evaluation) and its data line written,
  // or not when lineWritten is false.
  void (*valueRecorded)(int n, const Sample& s, bool lineWritten) = nullptr;
  void (*runStateChanged)(RunState state) = nullptr;
};

// nullptr removes the observer. The observer must outlive its registration.
void SetRunObserver(const RunObserver* observer);
void NotifyValueRecorded(int n, const Sample& s, bool lineWritten);
void NotifyRunState(RunState state);

}  // namespace vemo
