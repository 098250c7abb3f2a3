/*
 * Keeps the recorded time as the sum of finished stretches plus the one still open, so a pause
 * adds nothing to it. Start clears the sum, Pause closes the open stretch and Continue begins
 * another. Pause and Continue change nothing when called in the wrong state.
 */
#include "monitor/run_clock.h"

#include <cstdio>

namespace vemo {

RunClock runClock;

std::string ClockText(double seconds) {
  // Zero and negative times give 00:00:00; fractions are cut off, so 73.9 gives 00:01:13.
  const long s = seconds > 0 ? long(seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void RunClock::Start(double now) {
  state_ = State::Recording;
  recorded_ = 0;
  since_ = now;
}

void RunClock::Pause(double now) {
  if (state_ != State::Recording) return;
  // Started at 10 and paused at 83, this holds 73; continued at 95, Recorded(100) gives 78.
  recorded_ += now - since_;
  state_ = State::Paused;
  since_ = now;
}

void RunClock::Continue(double now) {
  if (state_ != State::Paused) return;
  state_ = State::Recording;
  since_ = now;
}

void RunClock::Stop() { state_ = State::Stopped; }

double RunClock::Recorded(double now) const {
  return state_ == State::Recording ? recorded_ + (now - since_) : recorded_;
}

std::string RunClock::Text(double now) const {
  switch (state_) {
    case State::Recording: return "Recording " + ClockText(Recorded(now));
    case State::Paused: return "Paused " + ClockText(now - since_) + " (recorded " + ClockText(recorded_) + ")";
    case State::Stopped: break;
  }
  return "Stopped";
}

}  // namespace vemo
