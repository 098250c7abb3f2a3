/*
 * Checks the figures behind the control chart without drawing anything: limits from a frozen
 * reference or from the shown lines, the marks where a rule is broken, their grouping into
 * breaches and the sentence that states the limits. Line ranges are half open, and indices count
 * from the start of the file and not of the shown range.
 */
#include <gtest/gtest.h>

#include "viewer/control_chart_data.h"

using namespace vemo;
using namespace vemo::viewer;

// Limits worked by hand from the reference lines 10, 12, 11, 13, 12: x̄ 11.6, moving ranges
// 2, 1, 2, 1, MR̄ 1.5, UCL 11.6 + 2.66 · 1.5 = 15.59, LCL 7.61, UCL(MR) 3.267 · 1.5 = 4.9005.
TEST(ControlChartData, FrozenLimitsJudgeTheShownLinesAndMarksCarryFileIndices) {
  const std::vector<double> v = {10, 12, 11, 13, 12, 12, 20, 11};
  // Shows 12, 20, 11 and judges them by the limits of the first five values. Only 20 lies outside
  // 7.61 to 15.59, so rule 1 marks that one alone.
  const ControlChartData frozen = ComputeControlChart(v, {5, 8}, LineRange{0, 5}, RuleBit(1));
  EXPECT_EQ(frozen.limits.count, 5);
  EXPECT_DOUBLE_EQ(frozen.limits.centre, 11.6);
  EXPECT_DOUBLE_EQ(frozen.limits.mrBar, 1.5);
  EXPECT_NEAR(frozen.limits.upper, 15.59, 1e-12);
  EXPECT_NEAR(frozen.limits.lower, 7.61, 1e-12);
  EXPECT_NEAR(frozen.limits.mrUpper, 4.9005, 1e-12);
  // 20 is the second shown value, yet its mark carries 6, its place in the whole list.
  ASSERT_EQ(frozen.marks.size(), 1u);
  EXPECT_EQ(frozen.marks[0].index, 6);  // 20, the file's seventh value
  ASSERT_EQ(frozen.breaches.size(), 1u);
  EXPECT_EQ(frozen.breaches[0].first, 6u);
  EXPECT_EQ(LimitsStatement(frozen, "03-15 14:00:00", "03-15 14:00:04"),
            "Limits frozen from 03-15 14:00:00 \u2013 03-15 14:00:04 (5 values): x\u0304 11.600, UCL 15.590, "
            "LCL 7.610, MR\u0304 1.500, UCL(MR) 4.901, \u03c3 = MR\u0304/1.128 = 1.330");
  // Under a decimal comma every number takes it, the dates do not change.
  EXPECT_EQ(LimitsStatement(frozen, "03-15 14:00:00", "03-15 14:00:04", ','),
            "Limits frozen from 03-15 14:00:00 \u2013 03-15 14:00:04 (5 values): x\u0304 11,600, UCL 15,590, "
            "LCL 7,610, MR\u0304 1,500, UCL(MR) 4,901, \u03c3 = MR\u0304/1,128 = 1,330");

  // From the shown lines themselves, 20 widens the limits so far that nothing breaks them.
  const ControlChartData shown = ComputeControlChart(v, {5, 8}, std::nullopt, RuleBit(1));
  EXPECT_FALSE(shown.reference);
  EXPECT_EQ(shown.limits.count, 3);
  // The mean of 12, 20, 11 is 14.333 and the moving ranges are 8 and 9, mean 8.5. The upper limit
  // becomes 14.333 + 2.66 · 8.5 = 36.943, well above 20.
  EXPECT_TRUE(shown.marks.empty());
  // rfind with position 0 can match only at the start, so this compares the beginning of the
  // sentence.
  EXPECT_EQ(LimitsStatement(shown, "", "").rfind("Limits from the shown range (3 values): x\u0304 14.333, ", 0), 0u);
}

TEST(ControlChartData, TooFewOrSteadyValuesGiveNoLimitsAndSaySo) {
  const std::vector<double> steady = {85, 85, 85, 85, 85, 85, 85, 85, 85, 85};
  // Equal values have moving ranges of 0, which would put both limits on the mean. No limits are
  // given then, and no rule marks anything.
  const ControlChartData flat = ComputeControlChart(steady, {0, 10}, std::nullopt, kAllRules);
  EXPECT_FALSE(flat.limits.valid);
  EXPECT_TRUE(flat.marks.empty());
  EXPECT_EQ(LimitsStatement(flat, "", ""),
            "Limits from the shown range (10 values): none, the values do not vary (MR\u0304 = 0)");
  // The range 3 to 4 holds a single value, and a moving range needs two.
  const ControlChartData one = ComputeControlChart(steady, {3, 4}, std::nullopt, kAllRules);
  EXPECT_EQ(LimitsStatement(one, "", ""), "Limits from the shown range (1 values): none, fewer than two values");
  // A range past the end is cut to the values there are.
  EXPECT_EQ(ComputeControlChart(steady, {8, 50}, std::nullopt, kAllRules).shown, (LineRange{8, 10}));
}

TEST(ControlChartData, ConsecutiveMarksOfOneRuleAreOneBreach) {
  const std::vector<RuleBreach> marks = {{3, 2}, {4, 2}, {5, 2}, {5, 3}, {6, 3}, {9, 2}, {10, 1}};
  const std::vector<Breach> b = GroupBreaches(marks);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].first, 3u);
  EXPECT_EQ(b[0].last, 5u);
  EXPECT_EQ(b[0].rule, 2);
  EXPECT_EQ(b[1].first, 5u);
  EXPECT_EQ(b[1].last, 6u);
  EXPECT_EQ(b[1].rule, 3);
  EXPECT_EQ(b[2].first, 9u);
  EXPECT_EQ(b[3].rule, 1);
  // The result is as long as the input: the first value has none before it and gets 0, then |3 -
  // 1| = 2 and |2.5 - 3| = 0.5.
  EXPECT_EQ(MovingRanges({1, 3, 2.5}), (std::vector<double>{0, 2, 0.5}));
}
