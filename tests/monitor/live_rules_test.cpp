// The control chart watched value by value during a run: which rule the sensor's block and
// the overview show and since when, the breach's start for the alarm, the setting of the
// watched rules, and the reset.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <string>
#include <vector>

#include "monitor/acquisition.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/rule_status.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/samples.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
constexpr long long kStart = 1'760'000'000'000;  // the first value's wall clock, 1 s apart after it

std::string Shown(int panel, const std::string& name) {
  std::string text;
  GetCtrlVal(panel, CtrlIdOf(name.c_str()), &text);
  return text;
}
std::string BlockText(int n) {
  return Shown(BlockOf(n).panel, (n <= 4 ? "SENS1234PANEL_RULE" : "SENS5678PANEL_RULE") + std::to_string(n));
}
std::string OverviewText(int n) { return Shown(mainpanel, "MAINPANEL_RULE" + std::to_string(n)); }

class LiveRulesTest : public AppFixture {
 protected:
  // Values of sensor n, one a second from kStart on; what each began (rules.Begun()).
  std::vector<unsigned> Feed(int n, const std::vector<double>& values) {
    std::vector<unsigned> begun;
    for (double v : values) {
      EvaluateValue(n, GfSample(v, kStart + 1000 * next_++));
      begun.push_back(rec[n].rules.Begun());
    }
    FlushSensorDisplays();
    return begun;
  }
  long long next_ = 0;
};

// Forty values around 85 that end below it (centre 85, nineteen moving ranges of 2 among
// 39), then nine at 85.5: all above the centre, which they pull up only a little.
std::vector<double> Settled() {
  std::vector<double> v;
  for (int i = 0; i < 10; ++i) v.insert(v.end(), {86.0, 86.0, 84.0, 84.0});
  return v;
}
const std::vector<double> kNineAbove(9, 85.5);
}  // namespace

TEST_F(LiveRulesTest, ABreachShowsWithItsRuleAndStartInTheBlockAndOverviewUntilThePatternEnds) {
  for (int n : {1, 6}) {
    SCOPED_TRACE("sensor " + std::to_string(n));
    InitDataRecVariables();  // the default rules 1, 2 and 3
    next_ = 0;
    Feed(n, Settled());
    EXPECT_EQ(rec[n].evaluation.rule, 0);
    EXPECT_EQ(OverviewText(n), "");
    EXPECT_EQ(BlockText(n), "");
    EXPECT_TRUE(rec[n].rules.Limits().valid);
    EXPECT_NEAR(rec[n].rules.Limits().centre, 85.0, 1e-12);
    EXPECT_NEAR(rec[n].rules.Limits().mrBar, 2.0 * 19 / 39, 1e-12);

    const std::vector<unsigned> begun = Feed(n, kNineAbove);
    // The ninth value above the centre completes rule 2 and begins the breach: one alarm.
    EXPECT_EQ(begun, (std::vector<unsigned>{0, 0, 0, 0, 0, 0, 0, 0, RuleBit(2)}));
    const long long since = kStart + 1000 * 48;
    EXPECT_EQ(rec[n].evaluation.rule, 2);
    EXPECT_EQ(rec[n].evaluation.ruleSinceMs, since);
    const std::string time = LocalStampOf(since).time;
    EXPECT_EQ(OverviewText(n), "Rule 2 since " + time);
    EXPECT_EQ(BlockText(n), "Rule 2 since " + time + " \u2013 9 in a row on one side");

    // Persisting: the same breach, no new alarm, the same start.
    EXPECT_EQ(Feed(n, {85.5, 85.5}), (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(OverviewText(n), "Rule 2 since " + time);

    // A value below the centre ends it.
    Feed(n, {84.0});
    EXPECT_EQ(rec[n].evaluation.rule, 0);
    EXPECT_EQ(OverviewText(n), "");
    EXPECT_EQ(BlockText(n), "");
  }
}

TEST_F(LiveRulesTest, OnlyTheRulesTickedOnTheRecordModePanelAreWatched) {
  const int n = 3;
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE2, 0);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE1, 1);
  InitDataRecVariables();
  EXPECT_EQ(ReadWatchedRules(), RuleBit(1) | RuleBit(3));
  Feed(n, Settled());
  std::vector<unsigned> begun = Feed(n, kNineAbove);
  EXPECT_EQ(rec[n].evaluation.rule, 0);
  EXPECT_EQ(OverviewText(n), "");

  // A point far beyond the limits breaks rule 1 whatever else is watched.
  begun = Feed(n, {120.0});
  EXPECT_EQ(begun.back(), RuleBit(1));
  EXPECT_EQ(rec[n].evaluation.rule, 1);
  EXPECT_EQ(BlockText(n).substr(0, 13), "Rule 1 since ");

  // The panel's texts name the rules as the engine does.
  for (int rule = 1; rule <= kRules; ++rule) {
    auto* box = qobject_cast<QAbstractButton*>(
        widget(recordconfpanel, CtrlIdOf(("RECORDCONFPANEL_RULE" + std::to_string(rule)).c_str())));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Rule " + std::to_string(rule) + ": " + RuleText(rule));
  }
}

TEST_F(LiveRulesTest, TheResetButtonEndsTheBreachAndStartsTheChartAfresh) {
  const int n = 2;
  InitDataRecVariables();
  Feed(n, Settled());
  Feed(n, kNineAbove);
  ASSERT_EQ(rec[n].evaluation.rule, 2);
  RunCallback("CBF_ButtonResetSens" + std::to_string(n), {BlockOf(n).panel, BlockOf(n).reset, EVENT_COMMIT});
  EXPECT_EQ(OverviewText(n), "");
  EXPECT_EQ(BlockText(n), "");
  // Eight more values above the old centre are the first of a new chart, not a ninth.
  Feed(n, std::vector<double>(8, 85.5));
  EXPECT_EQ(rec[n].evaluation.rule, 0);
  EXPECT_FALSE(rec[n].rules.Limits().valid) << "no spread yet";
}
