/*
 * Holds the statistics, capability, histogram and step helpers to known numbers, using plain
 * vectors with no window or file. The first test runs a table of small value sets through
 * ComputeStatistics, and the later ones cover partial ranges, the printed indices, binning with
 * and without a recorded step, and tick steps. The tests share no changing state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "monitor/capability.h"
#include "viewer/gf_statistics.h"

using namespace vemo;
using namespace vemo::viewer;

namespace {
// As a limit, NaN means that side has none; as an expected value, that the result is undefined.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// NaN compares unequal even to itself, so an undefined result needs its own branch.
void ExpectSame(double actual, double expected, const char* what) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
  else
    EXPECT_NEAR(actual, expected, 1e-9) << what;
}
}  // namespace

// Expected values worked out by hand (and checked with a second tool), not with our code.
TEST(GfStatistics, CountMeanDeviationOutOfToleranceAndCapabilityAgainstKnownResults) {
  // With the narrow limits, 1 and 2 lie below 2.5 and 5 above 4.5, so 3 of 5 values, 60 %, are
  // out. Cp is 2 / (6 * 1.5811) = 0.2108; Cpk takes the nearer limit, 0.5 / (3 * 1.5811) = 0.1054.
  // LimitsOf(10, 15) gives 0 to 25, not -5 to 25.
  struct Case {
    const char* what;
    std::vector<double> values;
    Limits limits;
    std::size_t count;
    double mean, stdDev, min, max, percentOut, cp, cpk;
  } cases[] = {
      // clang-format off
      {"centred, wide limits", {1, 2, 3, 4, 5}, {0, 6}, 5, 3, 1.5811388300841898, 1, 5, 0, 0.6324555320336759, 0.6324555320336759},
      {"narrow limits, off centre", {1, 2, 3, 4, 5}, {2.5, 4.5}, 5, 3, 1.5811388300841898, 1, 5, 60, 0.21081851067789195, 0.10540925533894598},
      {"upper limit only", {1, 2, 3, 4, 5}, {kNone, 6}, 5, 3, 1.5811388300841898, 1, 5, 0, kNone, 0.6324555320336759},
      {"lower limit only", {1, 2, 3, 4, 5}, {2.5, kNone}, 5, 3, 1.5811388300841898, 1, 5, 40, kNone, 0.10540925533894598},
      {"no limits", {1, 2, 3, 4, 5}, {}, 5, 3, 1.5811388300841898, 1, 5, 0, kNone, kNone},
      {"values on the limits are good", {80, 90, 80, 90}, {80, 90}, 4, 85, 5.773502691896258, 80, 90, 0, 10 / (6 * 5.773502691896258), 5 / (3 * 5.773502691896258)},
      {"sigma 0: capability undefined", {7, 7, 7}, {5, 9}, 3, 7, 0, 7, 7, 0, kNone, kNone},
      {"one value", {4}, {0, 6}, 1, 4, 0, 4, 4, 0, kNone, kNone},
      {"mean outside: negative Cpk", {95, 97}, {80, 90}, 2, 96, 1.4142135623730951, 95, 97, 100, 10 / (6 * 1.4142135623730951), -6 / (3 * 1.4142135623730951)},
      {"lower limit cut at 0", {0, 25}, LimitsOf(10, 15), 2, 12.5, 17.67766952966369, 0, 25, 0, 0.23570226039551584, 0.23570226039551584},
      {"mixed", {80, 80.5, 79, 91, 90, 85.25}, LimitsOf(85, 5), 6, 84.29166666666667, 5.278296758109255, 79, 91, 100.0 / 3, 0.31575842417463573, 0.271025980749896},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Statistics s = ComputeStatistics(c.values, 0, c.values.size(), c.limits);
    EXPECT_EQ(s.count, c.count);
    ExpectSame(s.mean, c.mean, "mean");
    ExpectSame(s.stdDev, c.stdDev, "std dev");
    ExpectSame(s.min, c.min, "min");
    ExpectSame(s.max, c.max, "max");
    ExpectSame(s.percentOut, c.percentOut, "% out");
    ExpectSame(s.cp, c.cp, "Cp");
    ExpectSame(s.cpk, c.cpk, "Cpk");
  }
}

// The range is half open: 1 to 6 takes the values 1 to 5, and the 100 and -100 around them would
// upset the maximum or mean if an end were off by one.
TEST(GfStatistics, ARangeOfTheValuesAndAnEmptyRange) {
  const std::vector<double> v = {100, 1, 2, 3, 4, 5, -100};
  const Statistics s = ComputeStatistics(v, 1, 6, {0, 6});
  EXPECT_EQ(s.count, 5u);
  EXPECT_DOUBLE_EQ(s.mean, 3);
  EXPECT_DOUBLE_EQ(s.max, 5);
  const Statistics none = ComputeStatistics(v, 3, 3, {0, 6});
  EXPECT_EQ(none.count, 0u);
  EXPECT_TRUE(std::isnan(none.cpk));
}

// Cp is 10 / (6 * 2) = 0.83 and Cpk (90 - 88) / (3 * 2) = 0.33.
TEST(GfStatistics, TheOverviewTextShowsADashForAnUndefinedIndex) {
  char text[64];
  EXPECT_STREQ(CapabilityText(ComputeCapability(88, 2, 80, 90), text, sizeof text), "Cp 0.83  Cpk 0.33");
  EXPECT_STREQ(CapabilityText(ComputeCapability(88, 0, 80, 90), text, sizeof text), "Cp \u2013  Cpk \u2013");
  EXPECT_STREQ(CapabilityText(ComputeCapability(3, 1, kNone, 6), text, sizeof text), "Cp \u2013  Cpk 1.00");
}

TEST(GfStatistics, HistogramBinsAndTheNormalCurveHoldEveryValue) {
  const std::vector<double> v = {0, 0.5, 1, 1.5, 2, 2, 4};
  const Histogram h = MakeHistogram(v, 0, v.size(), 0, 4, 4);
  EXPECT_EQ(h.counts, (std::vector<std::size_t>{2, 2, 2, 1}));  // the maximum in the last bin
  // Equal lowest and highest values give a range of no width, yet no value may be lost.
  const Histogram flat = MakeHistogram({5, 5, 5}, 0, 3, 5, 5, 10);
  std::size_t all = 0;
  for (auto c : flat.counts) all += c;
  EXPECT_EQ(all, 3u);
  // The curve's area over many bins is the number of values.
  double area = 0;
  for (double x = -10; x < 10; x += 0.01) area += NormalCountPerBin(x, 0, 1, 1000, 0.01);
  EXPECT_NEAR(area, 1000, 0.5);
}

// The step is a decimal one: 1.234567 gives 1e-6, not itself. The tolerance scales with the step,
// so an expected 0 must be met exactly.
TEST(GfStatistics, TheResolutionIsTheStepEveryValueIsAWholeMultipleOf) {
  struct Case {
    std::vector<double> values;
    double step;
  } cases[] = {
      {{87.4, 87.5, 86.9, 0}, 0.1},  // GF as the recorder writes it
      {{85, 85.5, 86}, 0.5},
      {{84, 86, 90}, 2},
      {{3000, 4000}, 1000},
      {{1.234567}, 1e-6},
      {{1.0 / 3}, 0},  // no decimal step
      {{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_NEAR(Resolution(c.values), c.step, c.step * 1e-9);
  }
}

// 101 steps in 40 bins need 3 steps a bin, so the width is 0.3 and 34 bins result, the last with
// 101 - 33 * 3 = 2. The start lies half a step below 80, which keeps values off the bin edges.
TEST(GfStatistics, StepBinsHoldEqualNumbersOfStepsAndCountTicksAreWhole) {
  // Steps of 0.1 from 80.0 to 90.0, each once: 101 steps in at most 40 bins of 3 steps.
  std::vector<double> v;
  for (int k = 0; k <= 100; ++k) v.push_back(80 + k / 10.0);
  const Histogram h = MakeHistogram(v, 0, v.size(), 80, 90, 40, 0.1);
  EXPECT_NEAR(h.width, 0.3, 1e-12);
  EXPECT_NEAR(h.start, 79.95, 1e-12);
  ASSERT_EQ(h.counts.size(), 34u);
  for (std::size_t k = 0; k + 1 < h.counts.size(); ++k) EXPECT_EQ(h.counts[k], 3u) << k;
  EXPECT_EQ(h.counts.back(), 2u);
  // Few steps: one bin each.
  EXPECT_EQ(MakeHistogram({85, 85.1, 85.1, 85.3}, 0, 4, 85, 85.3, 40, 0.1).counts,
            (std::vector<std::size_t>{1, 2, 0, 1}));

  // 7 / 5 = 1.4 goes up to 2 and 944313 / 5 = 188862.6 to 200000; a top of 0.5 still gets 1, since
  // counts are whole.
  for (auto [top, step] :
       {std::pair{0.5, 1.0}, std::pair{7.0, 2.0}, std::pair{944313.0, 200000.0}, std::pair{100.0, 20.0}})
    EXPECT_EQ(CountTickStep(top, 5), step) << top;
}
