// Publishing against a real broker: what the subscriber receives is what the files hold,
// one message per data line, in order; a broker that goes away or never comes changes
// nothing in the recording.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>

#include "monitor/control_chart.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/ui_runtime.h"
#include "publish/publish_session.h"
#include "publish/publisher.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
// Milliseconds and a numeric offset from UTC are both required, so a time that ends in "Z" does
// not match.
const std::regex kIsoTime(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)");

// The default "%f" gives six decimals, which turns a number from a message into the text of a file
// column: 85.3 becomes "85.300000".
std::string Fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// False while there is no link at all, so it can be polled from the moment publishing is asked
// for.
bool Connected() {
  const BrokerLink* l = PublishingLink();
  return l && l->CurrentStatus().state == BrokerLink::State::Connected;
}

// Sequence numbers in the order they first arrived (a message the broker got twice, when
// its confirmation was lost in a restart, counts once).
std::vector<int> FirstArrivals(const std::vector<QJsonObject>& values) {
  // Arrivals 1, 2, 2, 3, 1 give 1, 2, 3. A gap or a swap stays visible in the result.
  std::vector<int> seqs;
  std::vector<bool> seen;
  for (const QJsonObject& v : values) {
    const int s = v["seq"].toInt();
    // The flags grow to the highest number met so far, so that seen[s] exists before it is read
    // below.
    if (s >= int(seen.size())) seen.resize(s + 1);
    if (!seen[s]) seqs.push_back(s);
    seen[s] = true;
  }
  return seqs;
}

// The list that FirstArrivals must equal when nothing is missing: one comparison covers the start
// at 1, the order and the gaps.
std::vector<int> OneTo(std::size_t n) {
  std::vector<int> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = int(i + 1);
  return v;
}
}  // namespace

// Works out the statistics anew from the received values and compares them with those in each
// message, while the raw columns are compared with the recorded file. The run is paused and
// continued on the way, which must neither break the numbering nor restart the statistics.
TEST_F(PublishSession, EveryDataLineIsPublishedOnceInOrderWithTheFilesValuesAndItsEvaluation) {
  PublishToBroker();
  ASSERT_TRUE(PumpUntil(Connected)) << PublishingStatusText();
  const int sensors[] = {1, 2, 5, 6};  // two over TCP, two over pseudo-terminals
  for (int n : sensors) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 50;
    o.gfNoise = 3;  // values on both sides of the limits 80 and 90
    sensor_[n]->setOptions(o);
    // Set value 85 and tolerance 5 give the limits 80 and 90 that are checked below.
    Configure(n, "Line" + std::to_string(n), 85, 5);
  }
  SetRecordMode(2, 1, 1);
  SetColumns({1, 1, 1, 1, 1, 1, 1, 1, 1});
  // The timers are set before the run starts, because the start call is expected to return only
  // when the run is over; set after it, they could not stop it.
  After(0.8, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  After(1.3, [] { Menu(MENUBAR_DATAREC_CONTINUE); });
  After(2.2, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  const std::string runTopic = std::string(kPrefix) + "/run";
  // The files' rows are counted again at each poll. Four run messages are awaited as well:
  // started, paused, continued and stopped. With "at least" as the test, a surplus message ends
  // the wait too and is caught by the exact comparisons below.
  ASSERT_TRUE(PumpUntil([&] {
    for (int n : sensors)
      if (Values(n).size() < DataRows("Line" + std::to_string(n)).size()) return false;
    return subscriber_->MessagesOn(runTopic).size() >= 4;
  })) << PublishingStatusText();
  // The condition never holds, so this pumps events for the full 0.3 s and its result is of no
  // interest.
  PumpUntil([] { return false; }, 0.3);  // anything extra would arrive now

  for (int n : sensors) {
    const auto rows = DataRows("Line" + std::to_string(n));
    const auto values = Values(n);
    // Without a minimum, an empty file and no messages would agree and the loop would check
    // nothing.
    ASSERT_GT(rows.size(), 20u) << n;
    ASSERT_EQ(values.size(), rows.size()) << n;
    // The sums begin anew for each sensor, as each has its own statistics.
    double sum = 0;
    int out = 0;
    std::vector<double> gfs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const QJsonObject& v = values[i];
      const auto& row = rows[i];  // date time CH_REF CH_DIR CH_DIF NORM INT GF PP VECTOR TEMP
      ASSERT_EQ(row.size(), 11u);
      SCOPED_TRACE("sensor " + std::to_string(n) + " line " + std::to_string(i + 1));
      EXPECT_EQ(v["seq"].toInt(), int(i + 1));
      EXPECT_EQ(v["sensor"].toInt(), n);
      EXPECT_EQ(v["name"].toString().toStdString(), "Line" + std::to_string(n));
      EXPECT_TRUE(std::regex_match(v["time"].toString().toStdString(), kIsoTime)) << v["time"].toString().toStdString();
      const char* whole[] = {"CH_REF", "CH_DIR", "CH_DIF", "NORM", "INT"};
      // Date and time are columns 0 and 1, so whole[c] belongs to column 2 + c: CH_REF is row[2]
      // and INT is row[6].
      for (int c = 0; c < 5; ++c) EXPECT_EQ(std::to_string(v[whole[c]].toInt()), row[2 + c]) << whole[c];
      EXPECT_EQ(Fixed(v["GF"].toDouble()), row[7]);
      EXPECT_EQ(Fixed(v["PP"].toDouble()), row[8]);
      EXPECT_EQ(std::to_string(v["VECTOR"].toInt()), row[9]);
      EXPECT_EQ(std::to_string(v["TEMP"].toInt()), row[10]);
      EXPECT_TRUE(v["lineWritten"].toBool());

      const double gf = v["GF"].toDouble();
      // Both limits belong to the tolerance: exactly 80 or 90 is still in.
      const bool in = 80 <= gf && gf <= 90;
      gfs.push_back(gf);
      sum += gf;
      out += in ? 0 : 1;
      const double mean = sum / double(gfs.size());
      double squares = 0;
      // The squares are summed again for each message, since the mean moves with every value. For
      // 84, 86, 88 the mean is 86 and the sum is 4 + 0 + 4 = 8.
      for (double x : gfs) squares += (x - mean) * (x - mean);
      // The sample deviation divides by n - 1: the sum 8 of three values gives sqrt(8 / 2) = 2. A
      // single value would give 0 / 0, so it counts as 0.
      const double dev = gfs.size() > 1 ? std::sqrt(squares / double(gfs.size() - 1)) : 0;
      EXPECT_EQ(v["setValue"].toDouble(), 85);
      EXPECT_EQ(v["tolerance"].toDouble(), 5);
      EXPECT_EQ(v["upperLimit"].toDouble(), 90);
      EXPECT_EQ(v["lowerLimit"].toDouble(), 80);
      EXPECT_EQ(v["inTolerance"].toBool(), in) << gf;
      EXPECT_NEAR(v["mean"].toDouble(), mean, 1e-9);
      EXPECT_NEAR(v["stdDev"].toDouble(), dev, 1e-9);
      // The share covers all values up to this message: one outside among four gives 25.
      EXPECT_NEAR(v["percentOut"].toDouble(), 100.0 * out / double(gfs.size()), 1e-9);
      if (dev > 0) {  // Cp and Cpk over the same values; undefined (null) while s = 0
        // 10 is the width from 80 to 90. With a deviation of 2, cp is 10 / 12 = 0.833; with a mean
        // of 86, cpk takes the nearer limit, min(4, 6) / 6 = 0.667.
        EXPECT_NEAR(v["cp"].toDouble(), 10 / (6 * dev), 1e-9);
        EXPECT_NEAR(v["cpk"].toDouble(), std::min(90 - mean, mean - 80) / (3 * dev), 1e-9);
      } else {
        EXPECT_TRUE(v["cp"].isNull() && v["cpk"].isNull());
      }
    }
    // Had no value left the limits, inTolerance and percentOut would have been tested for one
    // outcome only.
    EXPECT_GT(out, 0) << "the noise was meant to cross the limits";
  }

  std::vector<std::string> states;
  for (const Received& r : subscriber_->MessagesOn(runTopic))
    states.push_back(JsonOf(r.payload)["state"].toString().toStdString());
  // Comparing the whole list also rules out a repeated or additional run message.
  EXPECT_EQ(states, (std::vector<std::string>{"started", "paused", "continued", "stopped"}));
  const auto status = subscriber_->MessagesOn(std::string(kPrefix) + "/status");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back().payload, "online");
  EXPECT_EQ(PublishingLink()->CurrentStatus().dropped, 0);
}

// The late subscribers join when the run's value has already arrived, so what they receive of the
// run can only come from what the broker retained.
TEST_F(PublishSession, ALateSubscriberGetsTheRetainedRunAndStatusAndAStopSaysOffline) {
  PublishToBroker();
  ASSERT_TRUE(PumpUntil(Connected)) << PublishingStatusText();
  // The parameter is switched on and then given its text; the run message must carry it under the
  // key "1".
  SetCtrlVal(prodparaconfpanel, CtrlIdOf("PRODPARACONFPANEL_ENABLE1"), 1);
  SetCtrlVal(prodparaconfpanel, CtrlIdOf("PRODPARACONFPANEL_PARAMETER1"), "Batch42");
  Configure(5, "Line5");
  // In this mode the last argument is the number of lines for each sensor: 1 here gives one value,
  // 2 in the test of the unreachable broker gives two.
  SetRecordMode(0, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  Menu(MENUBAR_DATAREC_START);
  ASSERT_TRUE(PumpUntil([&] { return Values(5).size() == 1; }));

  // Each topic by its name: RabbitMQ hands what it kept only to a subscription of the very
  // topic, not to a wildcard (mosquitto to both).
  const std::string runTopic = std::string(kPrefix) + "/run", statusTopic = std::string(kPrefix) + "/status",
                    valueTopic = std::string(kPrefix) + "/sensor/5/value";
  TestSubscriber lateRun(broker_->port(), runTopic, UniqueClientId("late-run"));
  TestSubscriber late(broker_->port(), statusTopic, UniqueClientId("late-status"));
  TestSubscriber lateValues(broker_->port(), valueTopic, UniqueClientId("late-values"));
  // On the value topic nothing is expected, so only its subscription is awaited. Without that, the
  // later check for no messages could pass merely because nobody was listening yet.
  ASSERT_TRUE(PumpUntil([&] {
    return !lateRun.MessagesOn(runTopic).empty() && !late.MessagesOn(statusTopic).empty() && lateValues.Subscribed();
  }));
  const Received run = lateRun.MessagesOn(runTopic).front();
  EXPECT_TRUE(run.retained);
  const QJsonObject r = JsonOf(run.payload);
  EXPECT_EQ(r["state"].toString(), "stopped");
  EXPECT_EQ(r["mode"].toString(), "interval, counted");
  EXPECT_EQ(r["productParameters"].toObject()["1"].toString(), "Batch42");
  const QJsonObject line5 = r["sensors"].toObject()["5"].toObject();
  EXPECT_EQ(line5["name"].toString(), "Line5");
  EXPECT_EQ(line5["file"].toString().toStdString(), FileOf("Line5"));
  // Only sensor 5 was configured, so no other sensor may be listed.
  EXPECT_EQ(r["sensors"].toObject().size(), 1);
  EXPECT_TRUE(late.MessagesOn(statusTopic).front().retained);
  EXPECT_EQ(late.MessagesOn(statusTopic).front().payload, "online");
  // Leaves time for a wrongly retained value to show up.
  PumpUntil([] { return false; }, 0.2);
  EXPECT_TRUE(lateValues.Messages().empty()) << "values are not retained";

  StopPublishing();
  // This subscriber already holds "online" from above, so back() has an element and the wait is
  // for a newer message to follow it.
  ASSERT_TRUE(PumpUntil([&] { return late.MessagesOn(statusTopic).back().payload == "offline"; }));
}

// Uses the sequence number to tie each alarm to the value that caused it, then checks the two
// topics against each other.
TEST_F(PublishSession, ADriftRaisesOneRetainedAlarmPerBreachAndEveryValueCarriesTheRuleShown) {
  PublishToBroker();
  ASSERT_TRUE(PumpUntil(Connected)) << PublishingStatusText();
  const int n = 2;
  auto o = sensor_[n]->options();
  o.triggerRateHz = 50;
  o.gfNoise = 0.3;
  o.gfDriftPerMinute = 90;  // 1.5 a second: far inside the tolerance, but steadily up
  sensor_[n]->setOptions(o);
  // A tolerance of 50 around 85 reaches from 35 to 135, while three seconds of drift move the
  // value by about 4.5. An alarm can therefore not come from leaving the tolerance.
  Configure(n, "Drift", 85, 50);
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  After(3.0, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);
  const std::string alarmTopic = std::string(kPrefix) + "/sensor/2/alarm";
  ASSERT_TRUE(PumpUntil([&] { return Values(n).size() >= DataRows("Drift").size(); })) << PublishingStatusText();
  PumpUntil([] { return false; }, 0.3);

  const auto values = Values(n);
  std::vector<QJsonObject> alarms;
  for (const Received& r : subscriber_->MessagesOn(alarmTopic)) alarms.push_back(JsonOf(r.payload));
  ASSERT_GT(values.size(), 100u);
  ASSERT_FALSE(alarms.empty()) << "a drift of 1.5 a second breaks rule 2 or 3";
  // Element 0 stays 0 and stands for "no rule" before the first value, so that a breach at
  // sequence number 1 counts as a beginning.
  std::vector<int> shown(values.size() + 1, 0);  // rule shown at each seq
  int breachesShown = 0;
  for (const QJsonObject& v : values) {
    ASSERT_TRUE(v["rule"].isDouble()) << "a number in every message";
    const int rule = v["rule"].toInt(), seq = v["seq"].toInt();
    ASSERT_TRUE(seq >= 1 && seq <= int(values.size()));
    EXPECT_TRUE(rule == 0 || (rule >= 1 && rule <= 3)) << "only the default rules are watched: " << rule;
    shown[std::size_t(seq)] = rule;
    // Counts the steps from no rule to some rule: 0, 0, 2, 2, 0, 3 has two. It reads the entry of
    // the previous number, so the values have to come in order.
    breachesShown += shown[std::size_t(seq) - 1] == 0 && rule != 0;
  }
  // Every breach that the values show begins with an alarm; an alarm belongs to a value that
  // shows a breach, and has that value's time; two alarms of one rule are never for
  // neighbouring values (consecutive marks are one breach).
  EXPECT_GE(int(alarms.size()), breachesShown);
  std::map<int, int> lastAlarmSeq;
  for (const QJsonObject& a : alarms) {
    const int seq = a["seq"].toInt(), rule = a["rule"].toInt();
    ASSERT_TRUE(seq >= 1 && seq <= int(values.size())) << seq;
    EXPECT_NE(shown[std::size_t(seq)], 0) << seq;
    // Sequence numbers start at 1 and the vector at 0: number 1 is values[0].
    EXPECT_EQ(a["time"], values[std::size_t(seq) - 1]["time"]);
    EXPECT_EQ(a["GF"], values[std::size_t(seq) - 1]["GF"]);
    const auto last = lastAlarmSeq.find(rule);
    // Applies to each rule by itself: alarms of one rule at 10 and 11 fail, at 10 and 12 they
    // pass.
    EXPECT_TRUE(last == lastAlarmSeq.end() || seq - last->second > 1) << "one breach, one alarm: " << seq;
    lastAlarmSeq[rule] = seq;
    EXPECT_EQ(a["sensor"].toInt(), n);
    EXPECT_EQ(a["name"].toString(), "Drift");
    EXPECT_EQ(a["text"].toString().toStdString(), RuleText(rule));
    EXPECT_LT(a["lowerControlLimit"].toDouble(), a["centre"].toDouble());
    EXPECT_LT(a["centre"].toDouble(), a["upperControlLimit"].toDouble());
    EXPECT_GT(a["sigma"].toDouble(), 0);
  }

  TestSubscriber late(broker_->port(), alarmTopic, UniqueClientId("late-alarm-subscriber"));
  ASSERT_TRUE(PumpUntil([&] { return !late.MessagesOn(alarmTopic).empty(); }));
  EXPECT_TRUE(late.MessagesOn(alarmTopic).front().retained);
  // The broker keeps one retained message per topic, so a newcomer must get the latest alarm,
  // equal in every field.
  EXPECT_EQ(JsonOf(late.MessagesOn(alarmTopic).front().payload), alarms.back());
}

// The broker is away from about 0.6 s to 1.8 s while three sensors go on recording. Messages may
// arrive twice around the restart, so the checks use first arrivals and not the plain number of
// messages.
TEST_F(PublishSession, ABrokerStoppedMidRunAndStartedAgainLosesNothingAndTheSequenceHasNoGaps) {
  PublishToBroker();
  ASSERT_TRUE(PumpUntil(Connected)) << PublishingStatusText();
  const int sensors[] = {1, 2, 5};
  for (int n : sensors) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  std::string duringOutage;
  long queuedDuringOutage = 0;
  After(0.6, [&] { broker_->Stop(); });
  // Status and queue length are taken before the broker starts, since the queue can drain as soon
  // as it is back. A failed ASSERT in here leaves only the lambda, not the test.
  After(1.8, [&] {
    duringOutage = PublishingStatusText();
    queuedDuringOutage = long(PublishingLink()->CurrentStatus().queued);
    ASSERT_TRUE(broker_->Start());
  });
  After(3.0, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  EXPECT_NE(duringOutage.find("next try"), std::string::npos) << duringOutage;
  // At 100 triggers a second, three sensors can bring about 360 messages in 1.2 s, so 100 leaves
  // ample room for a slow machine.
  EXPECT_GT(queuedDuringOutage, 100) << duringOutage;
  ASSERT_TRUE(PumpUntil([&] {
    for (int n : sensors)
      if (FirstArrivals(Values(n)).size() < DataRows("Line" + std::to_string(n)).size()) return false;
    return true;
  })) << PublishingStatusText();
  for (int n : sensors) {
    const auto rows = DataRows("Line" + std::to_string(n));
    const auto values = Values(n);
    ASSERT_GT(rows.size(), 200u);
    EXPECT_EQ(FirstArrivals(values), OneTo(rows.size())) << n;
    for (const QJsonObject& v : values) {
      // A missing or zero number wraps round to a huge index here, which the next check stops
      // before rows is read.
      const std::size_t line = std::size_t(v["seq"].toInt()) - 1;
      ASSERT_LT(line, rows.size());
      // Only GF is recorded, so it is the third column, after date and time. A repeated message is
      // compared with the same line again.
      EXPECT_EQ(Fixed(v["GF"].toDouble()), rows[line][2]) << n << " line " << line + 1;
    }
  }
  // The subscriber may hold a message before its confirmation is back at the sender, so an empty
  // queue is awaited, not expected at once.
  EXPECT_TRUE(PumpUntil([] { return PublishingLink()->CurrentStatus().queued == 0; })) << PublishingStatusText();
  EXPECT_EQ(PublishingLink()->CurrentStatus().dropped, 0);
}

// The port is one that nothing listens on, so the link never connects, while the files must still
// be complete and no dialog may appear.
TEST_F(PublishSession, ABrokerNeverReachableLeavesTheRunAndItsFilesAsWithoutPublishing) {
  ApplyPublishSettings(Settings(TestBroker::FreePort()));
  for (int n : {1, 5}) Configure(n, "Line" + std::to_string(n));
  SetRecordMode(0, 1, 2);
  SetColumns({1, 1, 1, 1, 1, 1, 1, 1, 1});
  Menu(MENUBAR_DATAREC_START);

  EXPECT_TRUE(dialogs().shown.empty());
  for (int n : {1, 5}) {
    const auto lines = Lines(ReadFile(FileOf("Line" + std::to_string(n))));
    // Three lines of heading, the last with the column names, and two data lines.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "Date\tTime\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t");
    const vemo_sim::LiveValues v = sensor_[n]->liveValues();
    char columns[256];
    // The sensor keeps GF and PP in tenths: 853 is written as 85.300000. Both lines are compared
    // with the present values, so these must not change during the run.
    std::snprintf(columns, sizeof columns, "%u\t%u\t%u\t%u\t%u\t%f\t%f\t%u\t%u", v.chRef, v.chDir, v.chDif, v.norm,
                  v.intensity, v.gf / 10.0, v.pp / 10.0, v.vec, v.temp);
    // The first 20 characters are the date and time with their tabs, which cannot be known
    // beforehand.
    for (int i = 3; i < 5; ++i) EXPECT_EQ(lines[i].substr(20), columns);
    EXPECT_EQ(rec[n].linesWritten, 2);
  }
  // Four values and the run's start and stop wait for the broker; nothing is dropped.
  const BrokerLink::Status s = PublishingLink()->CurrentStatus();
  EXPECT_NE(s.state, BrokerLink::State::Connected);
  EXPECT_EQ(s.queued, 6u);
  EXPECT_EQ(s.dropped, 0);
  std::string shown;
  // The text on the panel may lag behind the link's own status, so it gets up to 2 s to follow.
  ASSERT_TRUE(PumpUntil(
      [&] {
        GetCtrlVal(mainpanel, MAINPANEL_PUBLISH_STATE, &shown);
        return shown.find("6 queued, 0 dropped") != std::string::npos;
      },
      2))
      << shown;
}

// Uses a link of its own with room for 5 messages, filled while the broker is down so that none
// can leave early.
TEST_F(PublishSession, WhatDoesNotFitTheOutboxIsCountedAndTheRestArrivesInOrderOnceTheBrokerIsBack) {
  broker_->Stop();
  BrokerLink link(Settings(broker_->port()), 5);
  const std::string topic = std::string(kPrefix) + "/bound";
  for (int i = 1; i <= 8; ++i) link.Publish(topic, std::to_string(i), false);
  EXPECT_EQ(link.CurrentStatus().queued, 5u);
  // A full outbox refuses the newcomers and keeps the oldest: of 8 messages, 1 to 5 stay and 6 to
  // 8 are counted as dropped.
  EXPECT_EQ(link.CurrentStatus().dropped, 3);

  ASSERT_TRUE(broker_->Start());
  ASSERT_TRUE(PumpUntil([&] { return subscriber_->MessagesOn(topic).size() >= 5; })) << broker_->log();
  std::vector<std::string> got;
  for (const Received& r : subscriber_->MessagesOn(topic)) got.push_back(r.payload);
  EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  PumpUntil([&] { return link.CurrentStatus().queued == 0; });
  EXPECT_EQ(link.CurrentStatus().queued, 0u);
  // The count of dropped messages is a total and does not go back to 0 with the connection.
  EXPECT_EQ(link.CurrentStatus().dropped, 3);
}
