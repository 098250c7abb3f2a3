#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QImage>
#include <QTest>
#include <cmath>
#include <vector>

#include "monitor/acquisition.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "platform/widgets.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/samples.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
class Evaluation : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    InitDataRecVariables();
  }
  // As the operator enters them, during a run or before it.
  void Limits(int n, double setValue, double tolerance) {
    const SensorBlockControls b = BlockOf(n);
    qobject_cast<QDoubleSpinBox*>(widget(b.panel, b.setValue))->setValue(setValue);
    qobject_cast<QDoubleSpinBox*>(widget(b.panel, b.tolerance))->setValue(tolerance);
    // The operator's change counts once it is committed (Enter, or leaving the field).
    RunCallback("CBF_LimitsSens" + std::to_string(n), {b.panel, b.tolerance, EVENT_COMMIT});
  }
  std::uint16_t vec_ = 0;  // the vector number the values carry
  // Values as fast as they come: the panels show them at the next frame.
  void Feed(int n, double gf) { EvaluateValue(n, GfSample(gf, WallClockMs(), vec_)); }
  void FeedAndShow(int n, const std::vector<double>& values) {
    for (double v : values) Feed(n, v);
    FlushSensorDisplays();
  }
  static double Val(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
  }
  static int Bg(int panel, int control) {
    int v = 0;
    GetCtrlAttribute(panel, control, ATTR_TEXT_BGCOLOR, &v);
    return v;
  }
};
}  // namespace

TEST_F(Evaluation, StatisticsAndColoursAtTheLimits) {
  struct Case {
    const char* what;
    double setValue, tolerance;
    std::vector<double> values;
    double mean, stdDev, badPercent;
    int gfColour, meanColour;
  } cases[] = {
      {"first value, inside", 85, 5, {86}, 86, 0, 0, VAL_GREEN, VAL_GREEN},
      {"first value, outside", 85, 5, {95}, 95, 0, 100, VAL_RED, VAL_RED},
      {"on the upper limit", 85, 5, {90}, 90, 0, 0, VAL_GREEN, VAL_GREEN},
      {"on the lower limit", 85, 5, {80}, 80, 0, 0, VAL_GREEN, VAL_GREEN},
      // clang-format off
      {"lower limit cut at 0", 10, 15, {0, 25, 25.5}, 50.5 / 3, std::sqrt(((0 - 50.5 / 3) * (0 - 50.5 / 3) + 2 * (25.25 - 50.5 / 3) * (25.25 - 50.5 / 3) + 0.125) / 2), 100.0 / 3, VAL_RED, VAL_GREEN},
      {"mean out while the last value is in", 85, 5, {100, 100, 86}, 95.333333333333, 8.0829037686, 200.0 / 3, VAL_GREEN, VAL_RED},
      // clang-format on
  };
  for (int n = 1; n <= 8; ++n) {  // every sensor's block, not just the first
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on sensor " + std::to_string(n));
      InitDataRecVariables();
      Limits(n, c.setValue, c.tolerance);
      FeedAndShow(n, c.values);
      const SensorBlockControls b = BlockOf(n);
      // The displays show two decimals.
      EXPECT_NEAR(Val(b.panel, b.mean), c.mean, 0.005);
      EXPECT_NEAR(Val(b.panel, b.stdDev), c.stdDev, 0.005);
      EXPECT_NEAR(Val(b.panel, b.badPercent), c.badPercent, 0.005);
      EXPECT_EQ(Bg(b.panel, b.gf), c.gfColour);
      EXPECT_EQ(Bg(mainpanel, b.mainGf), c.gfColour);
      EXPECT_EQ(Bg(b.panel, b.mean), c.meanColour);
      auto* chart = ControlAs<StripChart>(b.panel, b.chart);
      ASSERT_NE(chart, nullptr);
      EXPECT_EQ(chart->plotBackground().rgb() & 0xFFFFFF, QRgb(c.meanColour == VAL_GREEN ? VAL_LT_GRAY : VAL_RED));
    }
  }
}

TEST_F(Evaluation, TheOldestValueLeavesAfterAThousandAndTheChartKeepsEachValuesLimits) {
  Limits(3, 85, 5);
  Feed(3, 500);  // will have left the statistics
  for (int i = 0; i < kHistory; ++i) Feed(3, 84 + (i % 2) * 2);
  FlushSensorDisplays();
  const SensorBlockControls b = BlockOf(3);
  EXPECT_EQ(rec[3].anzData, kHistory);
  EXPECT_NEAR(Val(b.panel, b.mean), 85, 1e-9);
  EXPECT_NEAR(Val(b.panel, b.badPercent), 0, 1e-9);

  Limits(3, 85, 0.5);  // a new tolerance judges every stored value anew ...
  FeedAndShow(3, {85});
  EXPECT_NEAR(Val(b.panel, b.badPercent), 99.9, 0.005);
  auto* chart = ControlAs<StripChart>(b.panel, b.chart);
  ASSERT_NE(chart, nullptr);
  const auto upper = chart->trace(1);
  ASSERT_EQ(upper.size(), std::size_t(kHistory));
  EXPECT_EQ(upper.back(), 85.5);  // ... while the chart keeps the limits of each value
  EXPECT_EQ(upper[upper.size() - 2], 90);
  EXPECT_EQ(chart->pointsPerScreen(), kHistory + 1);
  int mode = -1;
  double min = 0, max = 0;
  GetAxisScalingMode(b.panel, b.chart, VAL_LEFT_YAXIS, &mode, &min, &max);
  EXPECT_EQ(mode, VAL_MANUAL);
  EXPECT_EQ(min, 80 - 2);  // lowest lower limit of the stored values
  EXPECT_EQ(max, 90 - 0 + 2);
}

// The block's chart runs on the values' own clock: the first values span its width, its
// numbers count back from the newest value's time, whatever the rate, and what was never
// measured is not drawn.
TEST_F(Evaluation, TheChartSpansTheValuesByTheirOwnTimes) {
  const struct {
    const char* what;
    int count;
    std::int64_t stepMs;
    double oldest;  // the last number under the axis
    const char* title;
  } cases[] = {
      {"triggered at 100/s, 5 values", 5, 10, 0.04, "seconds ago"},
      {"triggered at 100/s, 1000 values", 1000, 10, 8, "seconds ago"},
      {"at a 2 s interval, 5 values", 5, 2000, 8, "seconds ago"},
      {"at a 2 s interval, 1000 values", 1000, 2000, 30, "minutes ago"},
  };
  const SensorBlockControls b = BlockOf(4);
  auto* chart = ControlAs<StripChart>(b.panel, b.chart);
  ASSERT_NE(chart, nullptr);
  chart->resize(280, 240);
  Limits(4, 85, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitDataRecVariables();
    const std::int64_t start = 1'700'000'000'000;
    for (int i = 0; i < c.count; ++i) EvaluateValue(4, GfSample(84 + i % 3, start + i * c.stepMs, 0));
    FlushSensorDisplays();
    QImage image(chart->size(), QImage::Format_RGB32);
    chart->render(&image);
    const QRectF area = chart->plotArea();
    for (int t = 0; t < 3; ++t) {
      const QPolygonF line = chart->drawn(t);
      ASSERT_GE(line.size(), 2);
      EXPECT_NEAR(line.front().x(), area.left(), 1) << t;
      EXPECT_NEAR(line.back().x(), area.right(), 1) << t;
      for (const QPointF& p : line) EXPECT_LT(p.y(), area.bottom() - 5) << "a point at the axis's foot, trace " << t;
    }
    ASSERT_FALSE(chart->xNumbers().empty());
    EXPECT_EQ(chart->xNumbers().front(), 0);
    EXPECT_NEAR(chart->xNumbers().back(), c.oldest, 1e-9);
    EXPECT_EQ(chart->xAxisTitle().toStdString(), c.title);
    // The y axis reaches 2 beyond the values and the limits.
    int mode = -1;
    double min = 0, max = 0;
    GetAxisScalingMode(b.panel, b.chart, VAL_LEFT_YAXIS, &mode, &min, &max);
    EXPECT_EQ(min, 80 - 2);
    EXPECT_EQ(max, 90 + 2);
  }
}

TEST_F(Evaluation, ResetClearsTheStatisticsButNotTheVectorNumber) {
  Limits(6, 85, 5);
  vec_ = 4;
  SetCtrlVal(mainpanel, BlockOf(6).mainVector, 4);
  Feed(6, 99);
  Feed(6, 97);  // still waiting for the screen when the button is pressed
  const SensorBlockControls b = BlockOf(6);
  RunCallback("CBF_ButtonResetSens6", {b.panel, b.reset, EVENT_COMMIT});
  EXPECT_EQ(rec[6].anzData, 0);
  std::string capability;
  GetCtrlVal(mainpanel, CtrlIdOf("MAINPANEL_CAPABILITY6"), &capability);
  EXPECT_EQ(capability, "Cp \u2013  Cpk \u2013");
  for (int c : {b.gf, b.pp, b.mean, b.stdDev, b.badPercent}) EXPECT_EQ(Val(b.panel, c), 0);
  EXPECT_EQ(Bg(b.panel, b.gf), VAL_GREEN);
  EXPECT_EQ(Bg(b.panel, b.mean), VAL_GREEN);
  EXPECT_EQ(Val(mainpanel, b.mainVector), 4);
  FlushSensorDisplays();
  EXPECT_EQ(Val(b.panel, b.mean), 0) << "a value from before the reset";
  FeedAndShow(6, {86});
  EXPECT_NEAR(Val(b.panel, b.mean), 86, 1e-9);
}

// The operator types a new set value into the block: the values judge against it once it
// is committed, not against the half-typed number on the way ("8" on the way to "86").
TEST_F(Evaluation, ATypedSetValueCountsOnceItIsCommitted) {
  Limits(2, 85, 2);
  const SensorBlockControls b = BlockOf(2);
  DisplayPanel(mainpanel);
  DisplayPanel(b.panel);
  auto* field = qobject_cast<QDoubleSpinBox*>(widget(b.panel, b.setValue));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "8");
  Feed(2, 86);
  EXPECT_EQ(rec[2].evaluation.setValue, 85) << "half typed";
  QTest::keyClicks(field, "6");
  QTest::keyClick(field, Qt::Key_Return);
  Feed(2, 86);
  EXPECT_EQ(rec[2].evaluation.setValue, 86);
  EXPECT_TRUE(rec[2].evaluation.inTolerance);
  EXPECT_EQ(rec[2].evaluation.upper, 88);
}
