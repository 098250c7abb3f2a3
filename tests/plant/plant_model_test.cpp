// The plant view's model fed the station's own payloads: the rows it gives, when a sensor is
// stale, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/plant_model.h"
#include "publish/messages.h"

namespace vemo::plant {
namespace {

constexpr long long kT = 1799006400000;  // the view's clock, ms

// Sensors are counted from 1, as in the topics, so index 0 stays untouched. Run and value payloads
// are both built from this one configuration, which keeps their names and columns in agreement.
RunConfig TwoSensorRun() {
  RunConfig run;
  run.columns.gf = run.columns.pp = true;
  run.sensors[1].name = "Gloss top", run.sensors[1].inRun = true;
  run.sensors[2].name = "Gloss bottom", run.sensors[2].inRun = true;
  return run;
}

// The payload comes from the publisher's own writer, so a change of its format shows up in these
// tests. Only the arguments vary; mean 90.5 and limits 88 and 92 are fixed and are expected again
// below. `inTolerance` is passed on as given, not worked out from `gf`.
std::string Value(int n, double gf, bool inTolerance, double cpk, int rule) {
  SensorValue v;
  v.sample.timeMs = kT;
  v.sample.gf = gf;
  v.evaluation.setValue = 90, v.evaluation.tolerance = 2;
  v.evaluation.lower = 88, v.evaluation.upper = 92;
  v.evaluation.inTolerance = inTolerance;
  v.evaluation.mean = 90.5;
  v.evaluation.stdDev = 0.5;
  v.evaluation.cp = 1.4;
  v.evaluation.cpk = cpk;
  v.evaluation.rule = rule;
  std::string out;
  WriteValuePayload(out, n, v, 17, TwoSensorRun());
  return out;
}

TEST(PlantModel, ARetainedRunNamesItsSensorsBeforeTheirFirstValueAndAValueFillsItsRow) {
  PlantModel m;
  // An empty answer from Take means the message was accepted; otherwise it is the reason for
  // refusing it.
  ASSERT_EQ(m.Take("vemo/line-3/status", "online", kT), "");
  ASSERT_EQ(m.Take("vemo/line-3/run", RunPayload(RunState::Started, TwoSensorRun(), "2027-01-03T21:00:00.000+01:00"), kT),
            "");
  std::vector<SensorRow> rows = m.Rows(kT);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Gloss top");
  EXPECT_EQ(rows[1].name, "Gloss bottom");
  EXPECT_FALSE(rows[0].hasValue);
  // Before the first value the number is NaN, so nobody can mistake it for a measured 0.
  EXPECT_TRUE(std::isnan(rows[0].gf));
  EXPECT_EQ(rows[0].connection, Connection::Online);
  EXPECT_EQ(rows[0].run, "started");

  // Taken at kT + 500 and asked for at kT + 2500, the value is 2000 ms old. The age counts from
  // the arrival time given to Take: counted from the sample's own time, kT, it would be 2500.
  ASSERT_EQ(m.Take("vemo/line-3/sensor/2/value", Value(2, 93.25, false, 0.8, 1), kT + 500), "");
  rows = m.Rows(kT + 2500);
  const SensorRow& r = rows[1];
  EXPECT_TRUE(r.hasValue);
  EXPECT_EQ(r.sensor, 2);
  EXPECT_DOUBLE_EQ(r.gf, 93.25);
  EXPECT_FALSE(r.inTolerance);
  EXPECT_DOUBLE_EQ(r.mean, 90.5);
  EXPECT_DOUBLE_EQ(r.cpk, 0.8);
  EXPECT_DOUBLE_EQ(r.lower, 88);
  EXPECT_DOUBLE_EQ(r.upper, 92);
  EXPECT_EQ(r.rule, 1);
  EXPECT_EQ(r.ageMs, 2000);
  EXPECT_EQ(r.values, 1);
  EXPECT_FALSE(r.stale);
}

// The limit itself counts as stale: kStaleMs - 1 is still fresh, kStaleMs is not. A continued run
// is watched like a started one, while a paused or stopped run or an offline station may be quiet
// for ten times as long.
TEST(PlantModel, ARunningSensorIsStaleAfterAMinuteWithoutValuesAndAPausedOrOfflineOneIsNot) {
  struct Case {
    const char* status;
    RunState run;
    long long quietMs;
    bool stale;
  } cases[] = {
      {"online", RunState::Started, kStaleMs - 1, false}, {"online", RunState::Started, kStaleMs, true},
      {"online", RunState::Continued, kStaleMs, true},    {"online", RunState::Paused, 10 * kStaleMs, false},
      {"online", RunState::Stopped, 10 * kStaleMs, false}, {"offline", RunState::Started, 10 * kStaleMs, false},
  };
  for (const Case& c : cases) {
    PlantModel m;
    m.Take("vemo/line-1/status", c.status, kT);
    // The value comes before the run here, so the model has to accept a value of a run it does not
    // know yet. All three messages arrive at kT, which makes `quietMs` exactly the age of the
    // value.
    m.Take("vemo/line-1/sensor/1/value", Value(1, 90, true, 1.5, 0), kT);
    m.Take("vemo/line-1/run", RunPayload(c.run, TwoSensorRun(), "2027-01-03T21:00:00.000+01:00"), kT);
    const std::vector<SensorRow> rows = m.Rows(kT + c.quietMs);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].stale, c.stale) << c.status << " run " << int(c.run) << " quiet " << c.quietMs;
  }
}

TEST(PlantModel, StationsComeInTheOrderPeopleCountAndAStatusClearedByAnEmptyMessageRemovesTheStation) {
  PlantModel m;
  // Sent out of order on purpose. Compared as plain text, "line-10" would come before "line-2";
  // the number in the name has to decide.
  for (const char* s : {"line-10", "line-2", "line-1", "press"}) m.Take(std::string("vemo/") + s + "/status", "online", kT);
  // A second status of a known station changes its row and adds none, so four rows remain.
  m.Take("vemo/line-2/status", "offline", kT);
  std::vector<SensorRow> rows = m.Rows(kT);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].station, "line-1");
  EXPECT_EQ(rows[1].station, "line-2");
  EXPECT_EQ(rows[1].connection, Connection::Offline);
  EXPECT_EQ(rows[2].station, "line-10");
  EXPECT_EQ(rows[3].station, "press");
  EXPECT_EQ(rows[0].sensor, 0);  // no sensor known yet: one row for the station
  // An empty retained message is how MQTT clears a topic, so the station goes altogether instead
  // of showing offline.
  m.Take("vemo/line-10/status", "", kT);
  EXPECT_EQ(m.Rows(kT).size(), 3u);
  EXPECT_EQ(m.stations(), 3);
}

TEST(PlantModel, WhatIsNoStationsMessageIsRefusedWithItsReasonAndChangesNothing) {
  const struct {
    const char* topic;
    const char* payload;
    const char* why;
  } cases[] = {
      {"vemo/line-1/sensor/1/value", "{\"GF\":", "no JSON object"},
      {"vemo/line-1/sensor/1/value", "{\"PP\":1.5}", "without GF"},
      {"vemo/line-1/sensor/9/value", "{\"GF\":90}", "not a station's"},
      {"vemo/line-1/run", "{\"state\":\"started\"}", "no state or no time"},
      {"vemo/line-1/status", "maybe", "neither online nor offline"},
      {"other/line-1/status", "online", "not a station's"},
      {"vemo/line-1/sensor/1/alarm", "{}", "not a station's"},
  };
  for (const auto& c : cases) {
    // A new model for each case: zero stations afterwards then proves that the refused message did
    // not create the station named in its topic.
    PlantModel m;
    const std::string why = m.Take(c.topic, c.payload, kT);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.topic << " " << c.payload << ": " << why;
    EXPECT_EQ(m.stations(), 0) << c.topic;
  }
}

}  // namespace
}  // namespace vemo::plant
