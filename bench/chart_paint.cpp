// The monitoring trend chart as the sensor blocks show it (280 x 240 pixels, GF with its
// upper and lower limit, 1001 points per screen, 1000 kept), painted into an image again
// and again with a new point before each picture, as a run at display rate does.
// Prints the time per picture. Arguments: pictures (default 2000), and a file to save the
// last picture in (PNG), to compare the look of two versions.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/widgets.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 2000;
  StripChart chart;
  chart.resize(280, 240);
  chart.setProperty("traceNames", "GF,upper limit,lower limit");
  chart.setProperty("xAgo", true);
  chart.setProperty("xTitle", "values ago");
  chart.setTraces(3);
  chart.setPointsPerScreen(1001);
  chart.setPointsKept(1000);
  chart.setYRange(81, 91, false);
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(85, 0.5);
  auto point = [&] {
    const double v[] = {std::round(noise(rng) * 10) / 10, 86, 84};
    chart.append(v, 3);
  };
  for (int i = 0; i < 1000; ++i) point();
  QImage image(chart.size(), QImage::Format_RGB32);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < pictures; ++i) {
    point();
    chart.render(&image);
  }
  if (argc > 2) image.save(argv[2]);
  std::printf("trend chart 280 x 240, 3 traces x 1000 points: %.0f us per picture\n",
              clock.nsecsElapsed() / 1e3 / pictures);
  return 0;
}
