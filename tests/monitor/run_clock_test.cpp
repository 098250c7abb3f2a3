// The run's clock across pauses: the recorded time stands still while paused, the pause
// counts from its own start.
#include <gtest/gtest.h>

#include "monitor/run_clock.h"

using vemo::RunClock;

namespace {

TEST(RunClock, RecordedTimeStandsStillDuringAPause) {
  RunClock clock;
  EXPECT_EQ(clock.Text(5), "Stopped");
  clock.Start(100);
  const struct {
    const char* step;
    double at;
    const char* shown;
  } steps[] = {
      {"", 100.4, "Recording 00:00:00"},
      {"", 173.9, "Recording 00:01:13"},
      {"pause", 173.9, "Paused 00:00:00 (recorded 00:01:13)"},
      {"", 185.95, "Paused 00:00:12 (recorded 00:01:13)"},
      {"pause", 190, "Paused 00:00:16 (recorded 00:01:13)"},  // a second Pause changes nothing
      {"continue", 200, "Recording 00:01:13"},
      {"", 3800, "Recording 01:01:13"},
      {"pause", 3800, "Paused 00:00:00 (recorded 01:01:13)"},
      {"", 3800 + 100 * 3600.0, "Paused 100:00:00 (recorded 01:01:13)"},
      {"continue", 3800 + 100 * 3600.0, "Recording 01:01:13"},
      {"continue", 3800 + 100 * 3600.0 + 5, "Recording 01:01:18"},  // continuing a run that goes on
      {"stop", 0, "Stopped"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.step) + " at " + std::to_string(s.at));
    const std::string step = s.step;
    if (step == "pause") clock.Pause(s.at);
    if (step == "continue") clock.Continue(s.at);
    if (step == "stop") clock.Stop();
    EXPECT_EQ(clock.Text(s.at), s.shown);
  }
  clock.Start(10);  // a new run starts from nothing
  EXPECT_EQ(clock.Text(12.5), "Recording 00:00:02");
}

}  // namespace
