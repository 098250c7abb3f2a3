// The running statistics against a fresh computation over the same stored values, for
// millions of values of kinds that break naive running sums.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <random>

#include "monitor/gf_window.h"

using vemo::GfWindow;

namespace {
struct Fresh {
  double mean, stdDev, percentOut, meanMovingRange;
};

// Two passes in extended precision over the last values, judged against one pair of limits.
Fresh Recompute(const std::deque<double>& values, double upper, double lower) {
  long double sum = 0, ranges = 0;
  int out = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    sum += x;
    out += (lower <= x && x <= upper) ? 0 : 1;
    if (i > 0) ranges += std::abs(x - values[i - 1]);
  }
  const long double n = values.size();
  const long double mean = sum / n;
  long double squares = 0;
  for (double x : values) squares += (x - mean) * (x - mean);
  const double dev = values.size() > 1 ? double(std::sqrt(squares / (n - 1))) : 0.0;
  const double mr = values.size() > 1 ? double(ranges / (n - 1)) : 0.0;
  return {double(mean), dev, 100.0 * out / double(values.size()), mr};
}

// |a - b| within `relative` of b, or of `scale` when b is smaller (a spread of zero).
::testing::AssertionResult Close(double a, double b, double relative, double scale) {
  if (std::abs(a - b) <= relative * std::max(std::abs(b), scale)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (off by " << std::abs(a - b) / std::abs(b) << ")";
}
}  // namespace

TEST(GfWindow, RunningStatisticsEqualAFreshComputationOverMillionsOfValues) {
  struct Case {
    const char* what;
    double setValue, tolerance;
    // The i-th value; `rng` for noise.
    std::function<double(long i, std::mt19937_64& rng)> value;
  } cases[] = {
      {"a large offset with little noise", 1e6, 0.004,
       [](long, std::mt19937_64& rng) { return 1e6 + std::uniform_real_distribution<double>(-0.005, 0.005)(rng); }},
      {"values on, just inside and just outside the limits", 85, 5,
       [](long, std::mt19937_64& rng) {
         const double choices[] = {80, 90, std::nextafter(80.0, 0.0), std::nextafter(90.0, 100.0), 85, 85.1};
         return choices[std::uniform_int_distribution<int>(0, 5)(rng)];
       }},
      {"plateaus and steps: steady 0, 1e6 and 86.1, then noise, each longer than the window", 86, 1,
       [](long i, std::mt19937_64& rng) {
         switch ((i / 1700) % 4) {
           case 0: return 0.0;
           case 1: return 1e6;
           case 2: return 86.1;
           default: return 86 + std::normal_distribution<double>(0, 1e-3)(rng);
         }
       }},
      {"the sensor's own steps of 0.1 over its whole range", 3000, 500,
       [](long, std::mt19937_64& rng) { return std::uniform_int_distribution<int>(0, 65535)(rng) / 10.0; }},
  };
  constexpr long kValues = 2'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937_64 rng(42);
    GfWindow w;
    std::deque<double> kept;
    double upper = c.setValue + c.tolerance, lower = c.setValue - c.tolerance;
    long checked = 0;
    for (long i = 0; i < kValues; ++i) {
      if (i % 4999 == 4998) {  // the operator narrows or widens the tolerance now and then
        const double t = c.tolerance * (i % 3 == 0 ? 0.5 : 1.0);
        upper = c.setValue + t, lower = c.setValue - t;
      }
      const double x = c.value(i, rng);
      w.Add(x, upper, lower);
      kept.push_back(x);
      if (kept.size() > GfWindow::kCapacity) kept.pop_front();
      // Every value of the first turns, where a step enters and where it has filled the
      // window, and a spread of positions besides.
      const long phase = i % 1700;
      const bool nearStep = phase < 5 || (phase >= 995 && phase < 1010);
      if (i > 3 * GfWindow::kCapacity && !nearStep && i % 101 != 0) continue;
      ++checked;
      ASSERT_EQ(w.Count(), int(kept.size()));
      const Fresh f = Recompute(kept, upper, lower);
      ASSERT_TRUE(Close(w.Mean(), f.mean, 1e-12, 1e-300)) << "mean at value " << i;
      ASSERT_TRUE(Close(w.StdDev(), f.stdDev, 1e-9, 1e-12 * std::abs(f.mean))) << "standard deviation at value " << i;
      ASSERT_EQ(w.PercentOut(), f.percentOut) << "at value " << i;
      // A steady plateau has no moving range at all, not a rounding rest of the step before it.
      if (f.meanMovingRange == 0) {
        ASSERT_EQ(w.MeanMovingRange(), 0) << "at value " << i;
      }
      ASSERT_TRUE(Close(w.MeanMovingRange(), f.meanMovingRange, 1e-9, 1e-12 * std::abs(f.mean)))
          << "mean moving range at value " << i;
    }
    EXPECT_GT(checked, 30'000);
  }
}

TEST(GfWindow, ClearEmptiesTheWindowAndTheNextValueStandsAlone) {
  GfWindow w;
  for (int i = 0; i < 1500; ++i) w.Add(i, 90, 80);
  w.Clear();
  EXPECT_EQ(w.Count(), 0);
  w.Add(95, 90, 80);
  EXPECT_EQ(w.Count(), 1);
  EXPECT_EQ(w.Mean(), 95);
  EXPECT_EQ(w.StdDev(), 0);
  EXPECT_EQ(w.PercentOut(), 100);
  EXPECT_EQ(w.At(0).gf, 95);
}
