// The consumers of a run, each alone: fed values as the run hands them (a read turn at a
// time), with records, settings and files of the test's own; no panel, no program-wide state.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "monitor/data_files.h"
#include "monitor/data_line.h"
#include "monitor/rule_watch.h"
#include "monitor/value_statistics.h"
#include "publish/value_publisher.h"
#include "support/samples.h"

using namespace vemo;

namespace {
// Default time of the first value, in milliseconds. The values of a batch lie one second apart, so
// index 40 is stamped kStart + 40000, which the rule test relies on.
constexpr long long kStart = 1'760'000'000'000;

// Evaluation and lineWritten keep their defaults, so what a test later reads there was set by a
// consumer or by the test itself. Calls without firstMs all begin at kStart, so their batches
// overlap in time.
std::vector<SensorValue> Values(const std::vector<double>& gfs, long long firstMs = kStart) {
  std::vector<SensorValue> out;
  for (double gf : gfs) {
    SensorValue v;
    // out.size() is read before the push, so it is the index of this value and the first one gets
    // exactly firstMs.
    v.sample = GfSample(gf, firstMs + 1000 * static_cast<long long>(out.size()));
    out.push_back(v);
  }
  return out;
}

// Statistics and rules as the run passes a turn: the statistics first, then the rules.
void Pass(ValueStatistics& statistics, RuleWatch& rules, int n, std::vector<SensorValue>& turn) {
  statistics.Values(n, turn);
  rules.Values(n, turn);
}
}  // namespace

// Two separate sets of records and consumers get the same values, one in turns of a single value,
// the other in one big turn. The results must agree at every index, so the size of a turn must not
// influence an evaluation.
TEST(RunConsumers, ATurnIsEvaluatedValueByValueAsSingleValuesWouldBe) {
  // Forty values around 85, then a point far out (rule 1), then back.
  std::vector<double> gfs;
  // Ten rounds of four values, each 1 away from the mean of 85, fill indices 0 to 39; the far
  // point 120 therefore sits at index 40.
  for (int i = 0; i < 10; ++i) gfs.insert(gfs.end(), {86.0, 86.0, 84.0, 84.0});
  gfs.insert(gfs.end(), {120.0, 85.0, 85.5});
  RunConfig run;
  run.watchedRules = kDefaultRules;

  SensorRecord one[9], all[9];
  // Sensor 3 is used throughout, and both records get the same target. 120 lies 35 from the set
  // value against a tolerance of 2, while 84 and 86 deviate by 1.
  for (SensorRecord* r : {&one[3], &all[3]}) r->setValue = 85, r->tolerance = 2;
  ValueStatistics statsOne(one), statsAll(all);
  RuleWatch rulesOne(one), rulesAll(all);
  // The list type is spelled out because the pointers have two different types, from which a plain
  // braced list could not be deduced.
  for (RunConsumer* c : std::initializer_list<RunConsumer*>{&statsOne, &statsAll, &rulesOne, &rulesAll})
    c->RunChanged(RunState::Started, run);

  std::vector<SensorValue> singles = Values(gfs);
  for (SensorValue& v : singles) {
    // The consumers write their results into the turn they are given. It holds a copy of v, so the
    // element is assigned back afterwards; otherwise singles would keep default evaluations.
    std::vector<SensorValue> turn{v};
    Pass(statsOne, rulesOne, 3, turn);
    v = turn[0];
  }
  std::vector<SensorValue> turn = Values(gfs);
  Pass(statsAll, rulesAll, 3, turn);

  ASSERT_EQ(turn.size(), singles.size());
  for (std::size_t i = 0; i < turn.size(); ++i) {
    SCOPED_TRACE("value " + std::to_string(i));
    const ValueEvaluation &a = turn[i].evaluation, &b = singles[i].evaluation;
    EXPECT_EQ(a.count, int(i) + 1);
    EXPECT_DOUBLE_EQ(a.mean, b.mean);
    EXPECT_DOUBLE_EQ(a.stdDev, b.stdDev);
    EXPECT_DOUBLE_EQ(a.badPercent, b.badPercent);
    EXPECT_EQ(a.inTolerance, b.inTolerance);
    EXPECT_DOUBLE_EQ(a.control.upper, b.control.upper);
    EXPECT_EQ(a.rule, b.rule);
    EXPECT_EQ(a.rulesBegun, b.rulesBegun);
  }
  // Index 40 is the 120, judged after forty steady values.
  const ValueEvaluation& far = turn[40].evaluation;
  EXPECT_FALSE(far.inTolerance);
  EXPECT_EQ(far.rulesBegun, RuleBit(1)) << "the far point begins a breach of rule 1";
  EXPECT_EQ(far.rule, 1);
  EXPECT_EQ(far.ruleSinceMs, kStart + 40 * 1000);
  EXPECT_LT(far.control.upper, 120.0) << "judged against the limits of its moment";
  EXPECT_EQ(turn[41].evaluation.rulesBegun, 0u) << "one alarm per breach";
  EXPECT_EQ(all[3].evaluation.count, int(gfs.size())) << "the record keeps the latest evaluation";
  EXPECT_EQ(all[3].window.Count(), int(gfs.size()));

  // A new run starts from nothing.
  statsAll.RunChanged(RunState::Started, run);
  rulesAll.RunChanged(RunState::Started, run);
  // The same consumers and records go on being used, so a count of 1 here, not 44, shows that the
  // start cleared them.
  std::vector<SensorValue> next = Values({85.0});
  Pass(statsAll, rulesAll, 3, next);
  EXPECT_EQ(next[0].evaluation.count, 1);
  EXPECT_EQ(next[0].evaluation.rule, 0);
}

TEST(RunConsumers, TheDataFileTakesATurnAsItsLinesAndTellsAFailureOnce) {
  QTemporaryDir dir;
  RunConfig run;
  run.columns.gf = run.columns.vector = true;
  for (int n : {2, 7}) {
    run.sensors[n].inRun = true;
    run.sensors[n].name = "Line" + std::to_string(n);
    run.sensors[n].file = dir.filePath(QString("Line%1.dat").arg(n)).toStdString();
  }
  // Static, so that the handler below can reach it without a capture. It outlives one execution of
  // the test, hence the clear() for a repeated run in the same process.
  static std::vector<std::pair<int, std::string>> told;
  told.clear();
  SensorRecord records[9];
  DataFileWriter files(records, [](int n, const std::string& reason) { told.emplace_back(n, reason); });

  // Before the files are open nothing can be written: counted and told, not taken as written.
  std::vector<SensorValue> early = Values({85.0});
  files.Values(2, early);
  EXPECT_FALSE(early[0].lineWritten);
  EXPECT_EQ(records[2].linesFailed, 1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, 2);

  ASSERT_EQ(files.Open(run, nullptr), DataFileWriter::Opened::All);
  ASSERT_EQ(told.size(), 2u) << "the failure is over once, with the new file";
  EXPECT_EQ(told[1], std::make_pair(2, std::string()));
  std::vector<SensorValue> turn = Values({85.1, 85.2, 85.3});
  files.Values(2, turn);
  std::vector<SensorValue> other = Values({70.5});
  files.Values(7, other);
  for (const SensorValue& v : turn) EXPECT_TRUE(v.lineWritten);
  EXPECT_EQ(records[2].linesWritten, 3);
  EXPECT_EQ(told.size(), 2u);
  files.RunChanged(RunState::Stopped, run);

  // Opened without the Text flag, so the \r\n line ends are compared as they are. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  auto content = [&](int n) {
    QFile f(QString::fromStdString(run.sensors[n].file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  };
  std::string expected = "\t\tData Monitoring Results \r\nSensor:\tLine2\r\nDate\tTime\tGF\tVECTOR\t\r\n";
  // The expected lines come from the same AppendDataLine, so this comparison covers the header,
  // the order and the absence of the early value 85.0. The literal check on sensor 7 below covers
  // the format of a line.
  for (const SensorValue& v : turn) AppendDataLine(expected, v.sample, run.columns);
  EXPECT_EQ(content(2), expected);
  EXPECT_NE(content(7).find("\t70.500000\t0\t\r\n"), std::string::npos) << content(7);
  EXPECT_EQ(records[2].fileBytes, long(expected.size()));
}

namespace {
struct Message {
  std::string topic, payload;
  bool retain;
};
class ListSink : public MessageSink {
 public:
  void Publish(const std::string& topic, std::string_view payload, bool retain) override {
    // The payload arrives as a view, so it is copied to stay valid after the call. The message is
    // stored even while open is false, so one sent to a closed sink would show up in the count.
    messages.push_back({topic, std::string(payload), retain});
  }
  bool Open() const override { return open; }
  std::vector<Message> messages;
  bool open = true;
};
}  // namespace

TEST(RunConsumers, ThePublisherSendsEachValueOfATurnNumberedInTheRunAndOneAlarmPerBreach) {
  RunConfig run;
  run.mode = 2;
  run.sensors[4].inRun = true;
  run.sensors[4].name = "Press 4";
  ListSink sink;
  ValuePublisher publisher;
  publisher.SetPrefix("plant/line4");
  publisher.SetSink(&sink);
  publisher.RunChanged(RunState::Started, run);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].topic, "plant/line4/run");
  EXPECT_TRUE(sink.messages[0].retain);
  EXPECT_NE(sink.messages[0].payload.find("\"state\":\"started\""), std::string::npos);

  std::vector<SensorValue> turn = Values({85.0, 120.0, 85.5});
  // No rule consumer runs here, so the breach is set by hand. Two rules beginning at one value
  // must give two alarms, although the field rule names just one.
  turn[1].evaluation.rulesBegun = RuleBit(1) | RuleBit(2);
  turn[1].evaluation.rule = 1;
  turn[0].lineWritten = turn[1].lineWritten = true;  // the last one did not reach its file
  publisher.Values(4, turn);
  std::vector<std::string> topics;
  // Starts at 1 to skip the run message. In sink.messages the values are then at 1, 2 and 5, and
  // the alarms of the second value at 3 and 4.
  for (std::size_t i = 1; i < sink.messages.size(); ++i) topics.push_back(sink.messages[i].topic);
  EXPECT_EQ(topics, (std::vector<std::string>{"plant/line4/sensor/4/value", "plant/line4/sensor/4/value",
                                              "plant/line4/sensor/4/alarm", "plant/line4/sensor/4/alarm",
                                              "plant/line4/sensor/4/value"}));
  const std::string& third = sink.messages[5].payload;
  EXPECT_NE(third.find("\"name\":\"Press 4\""), std::string::npos) << third;
  EXPECT_NE(third.find("\"seq\":3"), std::string::npos) << third;
  EXPECT_NE(third.find("\"lineWritten\":false"), std::string::npos) << third;
  EXPECT_NE(sink.messages[3].payload.find("\"rule\":1"), std::string::npos);
  EXPECT_NE(sink.messages[4].payload.find("\"rule\":2"), std::string::npos);
  EXPECT_TRUE(sink.messages[3].retain);

  // While the sink takes nothing no message is made, and the values still count in the run.
  sink.open = false;
  const std::size_t before = sink.messages.size();
  std::vector<SensorValue> quiet = Values({85.0});
  publisher.Values(4, quiet);
  EXPECT_EQ(sink.messages.size(), before);
  sink.open = true;
  std::vector<SensorValue> later = Values({85.0});
  publisher.Values(4, later);
  // Three values were sent and a fourth passed while the sink was closed, so this one is number 5;
  // a 4 would mean the quiet value was not counted.
  EXPECT_NE(sink.messages.back().payload.find("\"seq\":5"), std::string::npos) << sink.messages.back().payload;
}
