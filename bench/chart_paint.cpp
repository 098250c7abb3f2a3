// The monitoring trend chart as the sensor blocks show it (280 x 240 pixels, GF with its
// upper and lower limit, 1000 values kept, on a time axis), painted into an image again and
// again, each picture after a new value, as a run at display rate does: the block's view sets
// the whole window with the values' times and the chart draws it.
// Prints the time per picture with the window full (a triggered run at 100 values a second,
// read in turns of 20 ms), while it fills (the axis grows with every value), and for points
// appended one by one (the scope's way). Arguments: pictures (default 2000), and a file to
// save the last picture of the full window in (PNG), to compare the look of two versions.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>

#include "platform/widgets.h"

namespace {

void Setup(StripChart& chart) {
  chart.resize(280, 240);
  chart.setProperty("traceNames", "GF,limits");
  chart.setProperty("traceColors", "#000000,#0050ff,#0050ff");
  chart.setTraces(3);
  chart.setPointsPerScreen(1001);
  chart.setPointsKept(1000);
  chart.setYRange(81, 91, false);
}

double UsPerPicture(StripChart& chart, int pictures, const std::function<void(int)>& step) {
  QImage image(chart.size(), QImage::Format_RGB32);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < pictures; ++i) {
    step(i);
    chart.render(&image);
  }
  return clock.nsecsElapsed() / 1e3 / pictures;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(85, 0.5);
  auto gf = [&] { return std::round(noise(rng) * 10) / 10; };

  // The window as the view hands it over: value, upper, lower per point; times in seconds
  // before the newest. Values of one read turn carry its time.
  std::deque<double> values, stamps;
  long long made = 0;
  auto add = [&] {
    values.insert(values.end(), {gf(), 86, 84});
    stamps.push_back((made++ / 2) * 0.02);
    if (stamps.size() > 1000) {
      values.erase(values.begin(), values.begin() + 3);
      stamps.pop_front();
    }
  };
  std::vector<double> points, times;
  auto set = [&](StripChart& chart) {
    points.assign(values.begin(), values.end());
    times.clear();
    for (double t : stamps) times.push_back(t - stamps.back());
    chart.setPoints(points.data(), int(points.size()), times.data());
  };

  StripChart full;
  Setup(full);
  full.setProperty("xTime", true);
  for (int i = 0; i < 1000; ++i) add();
  const double fullUs = UsPerPicture(full, pictures, [&](int) {
    add();
    set(full);
  });
  if (argc > 2) {
    QImage image(full.size(), QImage::Format_RGB32);
    full.render(&image);
    image.save(argv[2]);
  }

  StripChart filling;
  Setup(filling);
  filling.setProperty("xTime", true);
  values.clear(), stamps.clear(), made = 0;
  const double fillingUs = UsPerPicture(filling, std::min(pictures, 1000), [&](int) {
    add();
    set(filling);
  });

  StripChart appended;
  Setup(appended);
  for (int i = 0; i < 1000; ++i) {
    const double v[] = {gf(), 86, 84};
    appended.append(v, 3);
  }
  const double appendedUs = UsPerPicture(appended, pictures, [&](int) {
    const double v[] = {gf(), 86, 84};
    appended.append(v, 3);
  });

  std::printf("trend chart 280 x 240, 3 traces x 1000 points: %.0f us per picture\n", fullUs);
  std::printf("  while the window fills (axis growing): %.0f us per picture\n", fillingUs);
  std::printf("  points appended, no time axis: %.0f us per picture\n", appendedUs);
  return 0;
}
