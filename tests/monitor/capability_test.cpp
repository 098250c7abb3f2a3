/*
 * Measured values go through EvaluateValue for a sensor, and Cp and Cpk are then checked as
 * numbers in rec and as text and colour on the panels. The limits come from the set value and
 * tolerance controls followed by their commit callback, and the panels are read after
 * FlushSensorDisplays. As rec and the panels are shared, InitDataRecVariables stands between
 * series that must not mix. The order of the sensor states and the Cpk thresholds are checked
 * apart from this, on evaluations filled in by hand.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <string>
#include <vector>

#include "monitor/acquisition.h"
#include "monitor/capability.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "monitor/sensor_state.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/samples.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

using LiveCapability = AppFixture;

TEST_F(LiveCapability, OverTheSameValuesAsMeanAndDeviationShownInTheOverviewAndKeptForPublishing) {
  struct Case {
    const char* what;
    double setValue, tolerance;
    std::vector<double> values;
    const char* text;
    // s divides by n - 1: 86, 88, 90 have mean 88 and s = 2, so with limits 80 and 90 Cp is 10 /
    // 12 and Cpk (90 - 88) / 6. For 10 ± 15 the lower limit would be -5 and counts as 0, so the
    // width is 25, not 30. NAN means that no index is expected.
    double cp, cpk;  // worked out by hand: (U - L) / 6s and min(U - mean, mean - L) / 3s
  } cases[] = {
      {"first value: s = 0", 85, 5, {86}, "Cp \u2013  Cpk \u2013", NAN, NAN},
      {"centred", 85, 5, {84, 86}, "Cp 1.18  Cpk 1.18", 10 / (6 * std::sqrt(2.0)), 5 / (3 * std::sqrt(2.0))},
      {"off centre", 85, 5, {86, 88, 90}, "Cp 0.83  Cpk 0.33", 10.0 / 12, 2.0 / 6},
      {"lower limit cut at 0",
       10,
       15,
       {0, 25},
       "Cp 0.24  Cpk 0.24",
       25 / (6 * std::sqrt(312.5)),
       12.5 / (3 * std::sqrt(312.5))},
      {"mean outside", 85, 5, {95, 97}, "Cp 1.18  Cpk -1.41", 10 / (6 * std::sqrt(2.0)), -6 / (3 * std::sqrt(2.0))},
  };
  for (int n : {1, 5, 8}) {
    const SensorBlockControls b = BlockOf(n);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on sensor " + std::to_string(n));
      // Without this the values of the case before would still count in the mean and s, and the
      // first case could not have s = 0 on a later sensor.
      InitDataRecVariables();
      SetCtrlVal(b.panel, b.setValue, c.setValue);
      SetCtrlVal(b.panel, b.tolerance, c.tolerance);
      RunCallback("CBF_LimitsSens" + std::to_string(n), {b.panel, b.tolerance, EVENT_COMMIT});
      for (double v : c.values) {
        EvaluateValue(n, GfSample(v, WallClockMs()));
      }
      FlushSensorDisplays();
      std::string shown;
      GetCtrlVal(mainpanel, CtrlIdOf(("MAINPANEL_CAPABILITY" + std::to_string(n)).c_str()), &shown);
      EXPECT_EQ(shown, c.text);
      const ValueEvaluation& e = rec[n].evaluation;
      // NaN is unequal even to itself, so a missing index needs its own check; EXPECT_NEAR would
      // fail on it.
      if (std::isnan(c.cp)) {
        EXPECT_TRUE(std::isnan(e.cp) && std::isnan(e.cpk));
      } else {
        // The panel text has two decimals; this tight bound shows that the kept indices are not
        // the rounded ones.
        EXPECT_NEAR(e.cp, c.cp, 1e-9);
        EXPECT_NEAR(e.cpk, c.cpk, 1e-9);
      }
    }
  }
}

// What is wrong first: a value or the mean outside, a rule broken, poor capability; OK only
// when nothing is. Cpk's grade at the usual thresholds.
TEST(SensorStateOf, TheWorstThingFirstAndCpkByItsThresholds) {
  // inTolerance speaks for the last value and is set apart from the mean, so a case can have a
  // good last value with a mean of 91, above the upper limit of 90.
  auto evaluation = [](bool inTolerance, double mean, int rule, double cpk) {
    ValueEvaluation e;
    e.lower = 80, e.upper = 90, e.count = 10;
    e.inTolerance = inTolerance, e.mean = mean, e.rule = rule, e.cp = 2, e.cpk = cpk;
    return e;
  };
  struct Case {
    const char* what;
    ValueEvaluation e;
    SensorState state;
  } cases[] = {
      {"all well", evaluation(true, 85, 0, 1.5), SensorState::Ok},
      {"marginal capability is no alarm", evaluation(true, 85, 0, 1.2), SensorState::Ok},
      {"no index yet", evaluation(true, 85, 0, NAN), SensorState::Ok},
      {"poor capability", evaluation(true, 85, 0, 0.34), SensorState::LowCapability},
      {"a rule broken before poor capability", evaluation(true, 85, 2, 0.34), SensorState::RuleBreach},
      {"the last value out before all else", evaluation(false, 85, 2, 0.34), SensorState::OutOfTolerance},
      {"the mean out, the last value in", evaluation(true, 91, 0, 1.5), SensorState::OutOfTolerance},
  };
  for (const Case& c : cases) EXPECT_EQ(StateOf(c.e), c.state) << c.what;
  EXPECT_STREQ(StateText(SensorState::Ok), "OK");

  // A threshold belongs to the better grade: 1.0 is already Marginal and 1.33 already Capable,
  // while 0.99 and 1.32 stay one grade lower.
  const std::pair<double, CapabilityGrade> grades[] = {
      {NAN, CapabilityGrade::Unknown},  {-0.5, CapabilityGrade::Poor},     {0.99, CapabilityGrade::Poor},
      {1.0, CapabilityGrade::Marginal}, {1.32, CapabilityGrade::Marginal}, {1.33, CapabilityGrade::Capable}};
  for (auto [cpk, grade] : grades) EXPECT_EQ(GradeOf({2.0, cpk}), grade) << cpk;
}

// A line that runs badly shows it in the overview and the block, not a green "OK".
TEST_F(LiveCapability, APoorLineIsColouredAndNamedInTheOverview) {
  const int n = 2;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.setValue, 85.0);
  SetCtrlVal(b.panel, b.tolerance, 1.0);
  RunCallback("CBF_LimitsSens" + std::to_string(n), {b.panel, b.tolerance, EVENT_COMMIT});
  auto background = [](int panel, int control) {
    int colour = 0;
    GetCtrlAttribute(panel, control, ATTR_TEXT_BGCOLOR, &colour);
    return colour;
  };
  auto state = [&] {
    std::string text;
    GetCtrlVal(mainpanel, b.mainState, &text);
    return text;
  };
  // Spread over the tolerance, the last value inside it: Cpk far below 1.
  for (double v : {84.0, 86.5, 83.5, 86.0, 84.2, 85.5}) EvaluateValue(n, GfSample(v, WallClockMs()));
  FlushSensorDisplays();
  // The limits are 84 and 86. The mean is 84.95 and s about 1.21, so Cpk is 0.95 / 3.64, about
  // 0.26.
  ASSERT_LT(rec[n].evaluation.cpk, 1.0);
  EXPECT_EQ(state(), "LOW Cpk");
  EXPECT_EQ(background(mainpanel, b.mainCapability), VAL_RED);
  EXPECT_EQ(background(b.panel, b.capability), VAL_RED);

  // 87 lies above the upper limit of 86; Cpk is still poor, but a value out of tolerance is named
  // before it.
  EvaluateValue(n, GfSample(87, WallClockMs()));  // out
  FlushSensorDisplays();
  EXPECT_EQ(state(), "OUT OF TOL.");

  // Reset: nothing measured, nothing wrong, no grade.
  InitDataRecVariables();
  // The limits are not entered again after the reset. The mean is 85 and s about 0.08, so Cpk is
  // about 4; had the earlier values stayed, it would be far lower.
  for (double v : {85.0, 85.1, 84.9, 85.0}) EvaluateValue(n, GfSample(v, WallClockMs()));
  FlushSensorDisplays();
  EXPECT_EQ(state(), "OK");
  EXPECT_EQ(background(b.panel, b.capability), VAL_GREEN);

  // Under a comma locale the indices have the comma the panel's numbers have.
  const QLocale before;
  // The default locale holds for the whole process, so it is put back before the check below, and
  // a failure there cannot leave it German for later tests.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // A further value makes the flush write the indices anew while the German locale is in force.
  EvaluateValue(n, GfSample(85.05, WallClockMs()));
  FlushSensorDisplays();
  QLocale::setDefault(before);
  std::string text;
  GetCtrlVal(b.panel, b.capability, &text);
  // The text holds two indices; asking for no point at all catches the case where just one of them
  // has the comma.
  EXPECT_TRUE(text.find(',') != std::string::npos && text.find('.') == std::string::npos) << text;
}
