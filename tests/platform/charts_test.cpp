// What the charts draw for the operator: ticks at round numbers, limit lines that stay
// visible on a red plot, x numbers that are not cut at the right edge, and a time axis that
// spans the points it holds by their own times.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "platform/widgets.h"

namespace {

TEST(Charts, TicksFallOnRoundNumbers) {
  const struct {
    double min, max;
    int most;
    std::vector<double> ticks;
  } cases[] = {
      {79.65, 82.33, 5, {80, 81, 82}},
      {0, 200, 5, {0, 50, 100, 150, 200}},
      {0, 1000, 6, {0, 200, 400, 600, 800, 1000}},
      {0, 2100, 6, {0, 500, 1000, 1500, 2000}},
      {-1, 1, 5, {-1, -0.5, 0, 0.5, 1}},
      {0.1, 0.35, 4, {0.1, 0.2, 0.3}},
      {5, 5, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max));
    const std::vector<double> got = RoundTicks(c.min, c.max, c.most);
    ASSERT_EQ(got.size(), c.ticks.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-12);
  }
}

TEST(Charts, AYAxisHasAtLeastThreeNumbersWhereAFinerStepGivesThem) {
  EXPECT_EQ(YAxisTicks(95.5, 104.5), (std::vector<double>{96, 98, 100, 102, 104}));
  EXPECT_EQ(YAxisTicks(78, 92), (std::vector<double>{80, 85, 90}));
}

bool NearWhite(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }

// The monitoring chart: GF, upper and lower limit on a plot turned red by the mean.
TEST(Charts, TheUpperLimitStaysVisibleOnARedPlot) {
  StripChart chart;
  chart.resize(400, 200);
  chart.setTraces(3);
  chart.setPointsPerScreen(10);
  chart.setYRange(0, 200, false);
  const double values[] = {60, 150, 20};
  for (int i = 0; i < 10; ++i) chart.append(values, 3);
  auto outlined = [&](QColor plot) {
    chart.setPlotBackground(plot);
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    for (int y = 0; y < image.height(); ++y)
      if (NearWhite(image.pixel(image.width() / 2, y))) return true;
    return false;
  };
  EXPECT_TRUE(outlined(QColor(255, 0, 0))) << "the red limit line has a light outline on red";
}

TEST(Charts, TheLastXNumberOfTheCalibrationCurveIsNotCut) {
  XYGraph graph;
  graph.resize(300, 220);
  graph.setXRange(0, 2100, false);
  graph.setYRange(0, 2100, false);
  QImage image(graph.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  graph.render(&image);
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  // No text reaches the right edge: the last columns are background from top to bottom.
  for (int x = image.width() - 3; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
}

// The monitoring chart as the sensor blocks have it: GF, upper and lower limit on a time axis.
void TrendChart(StripChart& chart) {
  chart.resize(280, 240);
  chart.setProperty("traceNames", "GF,limits");
  chart.setProperty("traceColors", "#000000,#0050ff,#0050ff");
  chart.setProperty("xTime", true);
  chart.setTraces(3);
  chart.setPointsPerScreen(1001);
  chart.setPointsKept(1000);
  chart.setYRange(78, 92, false);
}

// count values `step` seconds apart (the newest at 0), GF waving around 85 between 80 and 90.
void SetHistory(StripChart& chart, int count, double step) {
  std::vector<double> points, times;
  for (int i = 0; i < count; ++i) {
    points.insert(points.end(), {85 + 3 * std::sin(i * 0.7), 90, 80});
    times.push_back((i - count + 1) * step);
  }
  chart.setPoints(points.data(), int(points.size()), times.data());
}

QImage Picture(StripChart& chart) {
  QImage image(chart.size(), QImage::Format_RGB32);
  chart.render(&image);
  return image;
}

TEST(Charts, ATimeAxisSpansWhatTheHistoryHoldsAndCountsBackInItsUnit) {
  const struct {
    const char* what;
    int count;
    double step;
    std::vector<double> numbers;
    const char* title;
  } cases[] = {
      {"5 triggered values at 100/s", 5, 0.01, {0, 0.01, 0.02, 0.03, 0.04}, "seconds ago"},
      {"1000 triggered values at 100/s", 1000, 0.01, {0, 2, 4, 6, 8}, "seconds ago"},
      {"5 values at a 2 s interval", 5, 2, {0, 2, 4, 6, 8}, "seconds ago"},
      {"1000 values at a 2 s interval", 1000, 2, {0, 10, 20, 30}, "minutes ago"},
      {"1000 values at a 60 s interval", 1000, 60, {0, 5, 10, 15}, "hours ago"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StripChart chart;
    TrendChart(chart);
    SetHistory(chart, c.count, c.step);
    Picture(chart);
    const QRectF area = chart.plotArea();
    for (int t = 0; t < 3; ++t) {
      const QPolygonF line = chart.drawn(t);
      ASSERT_GE(line.size(), 2) << t;
      EXPECT_NEAR(line.front().x(), area.left(), 1) << "the oldest value at the left edge, trace " << t;
      EXPECT_NEAR(line.back().x(), area.right(), 1) << "the newest at the right edge, trace " << t;
    }
    const std::vector<double> numbers = chart.xNumbers();
    ASSERT_EQ(numbers.size(), c.numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_NEAR(numbers[i], c.numbers[i], 1e-9) << i;
    EXPECT_EQ(chart.xAxisTitle().toStdString(), c.title);
  }
}

// A run paused for a minute after 10 values at 100/s, then 10 more: the pause takes the
// width it lasted, the values before it are squeezed at the left.
TEST(Charts, PointsStandAtTheirTimesNotAtTheirCount) {
  StripChart chart;
  TrendChart(chart);
  std::vector<double> points, times;
  for (int i = 0; i < 20; ++i) {
    points.insert(points.end(), {i % 2 ? 84.0 : 86.0, 90, 80});
    times.push_back(i < 10 ? i * 0.01 : 60 + i * 0.01);
  }
  chart.setPoints(points.data(), int(points.size()), times.data());
  Picture(chart);
  const QRectF area = chart.plotArea();
  auto xAt = [&](double t) {
    return area.left() + (t - times.front()) / (times.back() - times.front()) * area.width();
  };
  const QPolygonF gf = chart.drawn(0);
  ASSERT_EQ(gf.size(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(gf[i].x(), xAt(times[i]), 1e-6) << i;
  EXPECT_LT(gf[9].x() - area.left(), 1) << "ten values in a tenth of a second of a minute";
  // The minute without values stays open: two stretches, a limit that stays one line in each.
  EXPECT_EQ(chart.drawnStretches(0), 2);
  EXPECT_EQ(chart.drawnStretches(1), 2);
  EXPECT_EQ(chart.drawn(1).size(), 4) << "a limit that stays is one line a stretch";
  EXPECT_EQ(chart.xAxisTitle().toStdString(), "seconds ago");
  EXPECT_EQ(chart.xNumbers().back(), 60);

  // A clock set back by an hour between two values moves no point back beyond the one before.
  times[15] -= 3600;
  chart.setPoints(points.data(), int(points.size()), times.data());
  Picture(chart);
  const QPolygonF back = chart.drawn(0);
  ASSERT_EQ(back.size(), 20);
  for (int i = 1; i < 20; ++i) EXPECT_GE(back[i].x(), back[i - 1].x()) << i;
  EXPECT_EQ(back[19].x(), area.right());
}

// What counts as a gap: a step over three times the usual one and over a second. A sensor
// lost for 6 s of a 1 s interval leaves one; turns of a triggered run late by 50 ms, or
// values of one turn sharing their time, leave none.
TEST(Charts, OnlyAGapInTheValuesTimesBreaksTheTrace) {
  const struct {
    const char* what;
    std::vector<double> times;
    int stretches;
  } cases[] = {
      {"1 s interval", {0, 1, 2, 3, 4, 5}, 1},
      {"1 s interval, 6 s lost", {0, 1, 2, 3, 9, 10, 11}, 2},
      {"triggered, a late turn", {0, 0, 0.02, 0.02, 0.09, 0.09, 0.11, 0.11}, 1},
      {"triggered, paused twice", {0, 0.01, 0.02, 5, 5.01, 5.02, 20, 20.01}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StripChart chart;
    TrendChart(chart);
    std::vector<double> points;
    for (std::size_t i = 0; i < c.times.size(); ++i) points.insert(points.end(), {i % 2 ? 84.0 : 86.0, 90, 80});
    chart.setPoints(points.data(), int(points.size()), c.times.data());
    Picture(chart);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(chart.drawnStretches(t), c.stretches) << "trace " << t;
  }
}

// Before the history is full, only what was measured is drawn: no line from the plot's
// bottom (a zero) up to the first limits, and one value is a level line across the plot.
TEST(Charts, AHistoryNotFullDrawsOnlyItsValues) {
  for (int count : {1, 2, 5, 300}) {
    SCOPED_TRACE(std::to_string(count) + " values");
    StripChart chart;
    TrendChart(chart);
    SetHistory(chart, count, 0.01);
    const QImage image = Picture(chart);
    const QRectF area = chart.plotArea();
    for (int t = 0; t < 3; ++t) {
      const QPolygonF line = chart.drawn(t);
      ASSERT_GE(line.size(), 2);
      EXPECT_NEAR(line.front().x(), area.left(), 1);
      EXPECT_NEAR(line.back().x(), area.right(), 1);
      for (const QPointF& p : line) EXPECT_LT(p.y(), area.bottom() - 20) << "nothing near the axis's 78, trace " << t;
    }
    // The plot's lowest rows (GF 78 to 79.5, below every value and limit) are plot background.
    const QRgb plot = chart.plotBackground().rgb();
    const int bottom = int(area.bottom()) - 1;
    for (int y = bottom - int(area.height() * 1.5 / 14); y < bottom; ++y)
      for (int x = int(area.left()) + 2; x < int(area.right()) - 1; ++x)
        ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, plot & 0xFFFFFF) << x << "," << y;
  }
}

double Contrast(QRgb a, QRgb b) {
  auto luminance = [](QRgb c) {
    auto linear = [](int v) {
      const double f = v / 255.0;
      return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
  };
  const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
  return std::max(la, lb) / std::min(la, lb);
}

// The GF trace and the limits on the grey plot and on the red one (the mean outside the
// limits): along the middle column, each line has a pixel that stands out from the plot.
TEST(Charts, TheTraceAndTheLimitsStandOutOnGreyAndOnRed) {
  StripChart chart;
  TrendChart(chart);
  std::vector<double> points, times;
  for (int i = 0; i < 50; ++i) {
    points.insert(points.end(), {85, 90, 80});
    times.push_back(i);
  }
  chart.setPoints(points.data(), int(points.size()), times.data());
  for (const QColor plot : {QColor(224, 224, 224), QColor(255, 0, 0)}) {
    SCOPED_TRACE(plot.name().toStdString());
    chart.setPlotBackground(plot);
    const QImage image = Picture(chart);
    const QRectF area = chart.plotArea();
    const int x = int(area.center().x());
    auto yOf = [&](double v) { return area.bottom() - (v - 78) / 14 * area.height(); };
    for (const auto& [what, value] : {std::pair{"GF", 85.0}, {"upper limit", 90.0}, {"lower limit", 80.0}}) {
      double best = 1;
      for (int y = int(yOf(value)) - 3; y <= int(yOf(value)) + 3; ++y)
        best = std::max(best, Contrast(image.pixel(x, y), plot.rgb()));
      EXPECT_GE(best, what == std::string("GF") ? 4.5 : 3.0) << what;
    }
  }
}

}  // namespace

// A chart fed point by point for a long time holds and draws the same as one plotted at
// once with its last points.
TEST(Charts, AScrollingChartKeepsAndDrawsExactlyItsLastPoints) {
  constexpr int kScreen = 101, kKept = 100;
  auto triple = [](int i) { return std::vector<double>{80.0 + i % 7, 90.0 + i % 3, 70.0 - i % 5}; };
  StripChart scrolled, plotted;
  for (StripChart* c : {&scrolled, &plotted}) {
    c->resize(300, 160);
    c->setTraces(3);
    c->setPointsPerScreen(kScreen);
    c->setPointsKept(kKept);
    c->setYRange(60, 100, false);
  }
  for (int i = 0; i < 1234; ++i) scrolled.append(triple(i).data(), 3);
  std::vector<double> last;
  for (int i = 1234 - kKept; i < 1234; ++i)
    for (double v : triple(i)) last.push_back(v);
  plotted.append(last.data(), int(last.size()));

  for (int t = 0; t < 3; ++t) {
    const std::vector<double> trace = scrolled.trace(t);
    ASSERT_EQ(trace.size(), std::size_t(kKept)) << t;
    EXPECT_EQ(trace, plotted.trace(t)) << t;
    EXPECT_EQ(trace.back(), triple(1233)[t]) << t;
  }
  QImage a(scrolled.size(), QImage::Format_RGB32), b(plotted.size(), QImage::Format_RGB32);
  scrolled.render(&a);
  plotted.render(&b);
  EXPECT_TRUE(a == b);

  // A new range redraws the axis beneath the traces, as on a chart drawn afresh.
  scrolled.setYRange(50, 110, false);
  scrolled.render(&a);
  EXPECT_FALSE(a == b);
  plotted.setYRange(50, 110, false);
  plotted.render(&b);
  EXPECT_TRUE(a == b);

  scrolled.clear();
  EXPECT_TRUE(scrolled.trace(0).empty());
}
