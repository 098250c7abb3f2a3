// What the charts draw for the operator: ticks at round numbers, limit lines that stay
// visible on a red plot, and x numbers that are not cut at the right edge.
#include <gtest/gtest.h>

#include <QImage>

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
