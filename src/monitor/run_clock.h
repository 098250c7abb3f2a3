// How long a run has recorded and how long its current pause has lasted. The recorded time
// stands still during a pause. Times are Timer() seconds, passed in so that a test can
// drive the clock.
#pragma once

#include <string>

namespace vemo {

class RunClock {
 public:
  void Start(double now);
  void Pause(double now);
  void Continue(double now);
  void Stop();
  // "Stopped", "Recording 00:01:13" or "Paused 00:00:12 (recorded 00:01:13)".
  std::string Text(double now) const;
  double Recorded(double now) const;

 private:
  enum class State { Stopped, Recording, Paused };
  State state_ = State::Stopped;
  double recorded_ = 0;  // seconds recorded before the current stretch
  double since_ = 0;     // start of the current stretch of recording or pause
};

// "01:02:03" for 3723 seconds; hours go on past 99.
std::string ClockText(double seconds);

// The current run's clock, kept by the run.
extern RunClock runClock;

}  // namespace vemo
